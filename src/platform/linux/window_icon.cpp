#include "platform/window_icon.h"

namespace platform {

// A Linux host's window is its own; the program's frame window carries the program's icon itself.
std::unique_ptr<HostWindowIcon> HostWindowIcon::Install(uintptr_t) { return nullptr; }

void SetProgramWindowIcon(uintptr_t, int) {}

}  // namespace platform
