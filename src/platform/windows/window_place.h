#pragma once

#include <windows.h>

#include "platform/native_window.h"

namespace platform {

/// The nearest of the window and its ancestors that has a title bar; null when none has.
HWND CaptionedAncestor(HWND window);
/// Nothing when the window has gone or no monitor holds it.
std::optional<WindowPlace> FindWindowPlace(HWND window);
/// Moves the captioned ancestor, or else the top-level window, of `window`.
void MoveFrameOf(HWND window, int left, int top);

}  // namespace platform
