#include "platform/memory_pages.h"

namespace platform {

// The heap gives a freed block back as a whole; nothing to do beforehand.
void GiveBackPages(void*, std::size_t) {}

}  // namespace platform
