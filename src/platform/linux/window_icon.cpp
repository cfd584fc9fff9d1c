#include "platform/window_icon.h"

namespace platform {

// Window managers take a program's icon from its desktop entry.
std::unique_ptr<HostWindowIcon> HostWindowIcon::Install(uintptr_t) { return nullptr; }

void SetProgramWindowIcon(uintptr_t, int) {}

}  // namespace platform
