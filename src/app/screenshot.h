#pragma once

#include <chrono>
#include <string>

#include "ui/window.h"

namespace app {

/// How long the window runs before `--screenshot` takes its picture, and how many frames it has shown at least: the
/// first frames of a slow start would otherwise catch controls that are still filling in, such as knob values.
inline constexpr std::chrono::milliseconds kScreenshotDelay{500};
inline constexpr int kScreenshotFrames = 30;

/// Saves an opaque picture of `size` with the window at its top left, on black. True only when the file was written.
bool CaptureWindowToPng(ui::Window& window, ui::PixelSize size, const std::string& path);

/// A file in the temporary folder, named after the time.
std::string TimedScreenshotPath();

}  // namespace app
