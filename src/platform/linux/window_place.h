#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "platform/native_window.h"

namespace platform {

/// The part of the monitor that holds the middle of `window` (else of the one that it overlaps most, else of the first)
/// that the desktop's work area takes in, where the window manager names one. Without monitors, the desktop's work
/// area or else the whole screen. All in pixels on the screen.
ScreenRect MonitorWorkArea(const ScreenRect& window, const std::vector<ScreenRect>& monitors,
                           const std::optional<ScreenRect>& desktopWorkArea, const ScreenRect& screen);
/// Nothing when the window has gone. Call it with a `WindowErrorTrap` alive.
std::optional<WindowPlace> FindWindowPlace(Display* display, Window window);
/// Moves the top-level window that holds `window`: with a window manager the one that it manages, which places the
/// frame's top left at the position.
void MoveFrameOf(Display* display, Window window, int left, int top);
/// The top-level window that holds `window`, or `window` itself: with a window manager the one that it manages, else
/// the outermost below the root. None when the window has gone.
Window ManagedTopLevelOf(Display* display, Window window);

}  // namespace platform
