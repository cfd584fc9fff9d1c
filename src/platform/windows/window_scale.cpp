#include "platform/windows/window_scale.h"

namespace platform {

float GetWindowScale(HWND window) {
  // Imported in the usual way, it would keep the program and the plug-in from loading where it is missing.
  using Getter = UINT(WINAPI*)(HWND);
  static void* const address =
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"));
  const UINT dpi = address ? reinterpret_cast<Getter>(address)(window) : 0;
  return dpi > 0 ? static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI : 1;
}

}  // namespace platform
