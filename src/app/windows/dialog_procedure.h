#pragma once

#include <windows.h>

namespace app {

/// The procedure of a dialog whose creation parameter is an `Owner`, which gets every message from `WM_INITDIALOG` on.
template <class Owner>
INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT id, WPARAM wParam, LPARAM lParam) {
  if (id == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(dialog, DWLP_USER));
  try {
    return owner && owner->HandleMessage(dialog, id, wParam, lParam);
  } catch (...) {
    return FALSE;  // an exception cannot pass through the system's frames
  }
}

}  // namespace app
