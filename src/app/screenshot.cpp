/*
 * Saves a window's picture as a PNG and makes up a timed file name for it.
 */
#include "app/screenshot.h"

#include <ctime>

#include "base/number_text.h"
#include "base/product.h"
#include "platform/files.h"

namespace app {

bool CaptureWindowToPng(ui::Window& window, ui::PixelSize size, const std::string& path) {
  const ui::Image frame = window.Screenshot();
  if (frame.pixels.empty() || size.width <= 0 || size.height <= 0) return false;
  ui::Image picture(size.width, size.height, ui::kBlack);
  // Copies only the part that both images share; a larger picture stays black beyond the frame, a
  // larger frame is cut off.
  for (int y = 0; y < std::min(frame.height, picture.height); ++y)
    for (int x = 0; x < std::min(frame.width, picture.width); ++x) picture.At(x, y) = frame.At(x, y).WithAlpha(255);
  const Bytes png = ui::EncodePng(picture);
  return !png.empty() && platform::WriteFileSafely(path, png);
}

std::string TimedScreenshotPath() {
  const std::time_t now = std::time(nullptr);
  char time[32] = {};
  std::strftime(time, sizeof time, "%Y%m%d_%H%M%S", std::localtime(&now));
  // If no temporary folder is found, the path is empty and the bare name remains, relative to the
  // working directory.
  std::error_code ignored;
  const std::string name = Format("%s_screenshot_%s.png", product::kName, time);
  return platform::FromPath(std::filesystem::temp_directory_path(ignored) / name);
}

}  // namespace app
