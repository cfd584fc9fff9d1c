#pragma once

#include <windows.h>

namespace platform {

/// The window's DPI over 96. It is 1 where the system cannot tell, as before Windows 10.
float GetWindowScale(HWND window);

}  // namespace platform
