#pragma once

#include <cstdint>
#include <vector>

/// What the screen shows of a window of the system's, and what the system and other programs do to it. Each takes
/// the window's native handle; positions are pixels from its top left.
namespace test {

/// The colours that the screen shows in a rectangle of the window, whatever window lies on top there, as 0xRRGGBB row
/// by row.
std::vector<uint32_t> ScreenPixels(uintptr_t window, int x, int y, int width, int height);
/// Paints over the window's pixels on the screen behind its back: nothing tells the window.
void PaintOverWindow(uintptr_t window, int x, int y, int width, int height, uint32_t rgb);
/// Lays a window of another colour over it and takes that away again, as another program's window passing over it.
void CoverAndUncover(uintptr_t window);
/// Hides the window or shows it again, as minimising and restoring it do.
void SetWindowShown(uintptr_t window, bool shown);
/// As a window manager does for a user who drags the window's edge.
void ResizeWindow(uintptr_t window, int width, int height);
/// Whether the system's OpenGL can put a part of a window's picture on the screen alone, beside what it shows.
bool ScreenTakesPartsOfPictures();

}  // namespace test
