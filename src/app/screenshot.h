#pragma once

#include <chrono>
#include <string>

#include "ui/window.h"

namespace app {

/// How long the window runs before `--screenshot` takes its picture.
inline constexpr std::chrono::milliseconds kScreenshotDelay{500};

/// Saves an opaque picture of `size` with the window at its top left, on black. True only when the file was written.
bool CaptureWindowToPng(ui::Window& window, ui::PixelSize size, const std::string& path);

/// A file in the temporary folder, named after the time.
std::string TimedScreenshotPath();

}  // namespace app
