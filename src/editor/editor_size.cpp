/*
 * Converts between pixel sizes and draw scales, keeping the editor's shape. Limits apply to the
 * draw scale alone, so the screen scale is divided out before clamping.
 */
#include "editor/editor_size.h"

#include <algorithm>
#include <cmath>

namespace {

// About 6 pixels of width at screen scale 1 (1590 * 0.004).
constexpr double kScaleHysteresis = 0.004;

double ClampScale(double scale) { return std::clamp<double>(scale, kMinEditorScale, kMaxEditorScale); }

}  // namespace

ui::PixelSize EditorSizeAt(double scale, float baseHeight) {
  return {static_cast<int>(std::lround(kEditorWidth * scale)), static_cast<int>(std::lround(baseHeight * scale))};
}

ui::PixelSize ConstrainEditorResize(ui::PixelSize proposed, float screenScale, float baseHeight) {
  if (proposed.width <= 0 || proposed.height <= 0) return EditorSizeAt(screenScale, baseHeight);
  // Hosts ask again about the size they were given, whose rounded height must not take a pixel off the width.
  const bool widthFits = EditorSizeAt(proposed.width / double{kEditorWidth}, baseHeight).height <= proposed.height;
  // For 1201 x 684 the height rounds to 684, so the width stays; deriving it from the height would
  // give 1200.
  const double width = widthFits ? proposed.width : std::round(proposed.height * double{kEditorWidth} / baseHeight);
  // At screen scale 2, widths run from 2226 to 5088, so a tiny proposal gets back a larger size.
  return EditorSizeAt(ClampScale(width / kEditorWidth / screenScale) * screenScale, baseHeight);
}

std::optional<float> DrawScaleForParent(ui::PixelSize parent, float currentScale, float screenScale, float baseHeight) {
  const double fitting = std::min(parent.width / double{kEditorWidth}, parent.height / double{baseHeight});
  const double scale = ClampScale(fitting / screenScale);
  if (std::abs(scale - currentScale) < kScaleHysteresis) return std::nullopt;
  return static_cast<float>(scale);
}

std::optional<float> DrawScaleForPreference(int percent) {
  const float scale = static_cast<float>(percent) / 100;
  // Refuses rather than clamps: 70 and 160 pass, 0 gives nothing.
  if (scale < kMinEditorScale || scale > kMaxEditorScale) return std::nullopt;
  return scale;
}
