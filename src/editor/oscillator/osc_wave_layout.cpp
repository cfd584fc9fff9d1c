/*
 * Derives the display's button and box rectangles from the current bounds on every call, so a
 * resize needs no update. The same code maps between sample positions and x. XOfSample and
 * SampleAtX share the 8 px inset, the zoom and the scroll, and must change together or a marker
 * would no longer sit under the pointer that drags it.
 */
#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>

#include "editor/links/param_edits.h"
#include "model/params/param_families.h"

namespace editor {

ui::Rect OscWaveDisplay::PowerButton() const {
  const ui::Rect b = Bounds();
  return {b.left + 3, b.top + 2, b.left + 19, b.top + 18};
}

ui::Rect OscWaveDisplay::PreviousArrow() const {
  const ui::Rect b = Bounds();
  return {b.left + 21, b.top + 2, b.left + 39, b.top + 18};
}

ui::Rect OscWaveDisplay::NextArrow() const {
  const ui::Rect b = Bounds();
  return {b.right - 42, b.top + 2, b.right - 24, b.top + 18};
}

ui::Rect OscWaveDisplay::EditButton() const {
  const ui::Rect b = Bounds();
  return {b.right - 22, b.top + 2, b.right - 4, b.top + 18};
}

// Only oscillator 0 has this button. TitleBox ends 20 px earlier there to make room for it.
ui::Rect OscWaveDisplay::DrawButton() const {
  const ui::Rect b = Bounds();
  return osc_ == 0 ? ui::Rect{b.right - 62, b.top + 2, b.right - 44, b.top + 18} : ui::Rect{};
}

ui::Rect OscWaveDisplay::TitleBox() const {
  const ui::Rect b = Bounds();
  return {b.left + 41, b.top + 2, b.right - (osc_ == 0 ? 64 : 44), b.top + 18};
}

ui::Rect OscWaveDisplay::ViewButton() const {
  const ui::Rect b = Bounds();
  return {b.left + 4, b.bottom - 18, b.left + 34, b.bottom - 4};
}

ui::Rect OscWaveDisplay::Body() const {
  const ui::Rect b = Bounds();
  return {b.left + 8, b.top + 20, b.right - 8, b.bottom - 6};
}

ui::Rect OscWaveDisplay::HintBox() const {
  const ui::Rect b = Bounds();
  const float mid = (b.left + b.right) / 2;
  return {mid - 64, b.bottom - 14, mid + 64, b.bottom - 2};
}

// Not clamped, so a position scrolled out of view gives an x outside the body. With zoom 2, scroll
// 0.25 and a width of 216, u = 0.5 lands at left + 108.
float OscWaveDisplay::XOfSample(double u) const {
  const ui::Rect b = Bounds();
  return static_cast<float>((u - sampleZoom_.scroll) * sampleZoom_.zoom * (b.Width() - 16)) + b.left + 8;
}

std::pair<double, double> OscWaveDisplay::SampleRange() const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return {0.0, 1.0};
  return {params->Plain(kOscIds.sampleStart[osc_]), params->Plain(kOscIds.sampleEnd[osc_])};
}

// An x beyond the inset counts as the nearest visible edge: at zoom 2 and scroll 0.25 the result
// stays within 0.25 to 0.75.
float OscWaveDisplay::SampleAtX(float x) const {
  const ui::Rect b = Bounds();
  return std::clamp((x - (b.left + 8)) / std::max(b.Width() - 16, 1.0f), 0.0f, 1.0f) / sampleZoom_.zoom +
         sampleZoom_.scroll;
}

// Four equal rows, x ignored, and -1 above or below the display. At y == bottom the division gives
// 4, which the clamp turns into row 3.
int OscWaveDisplay::ChoiceRowAt(float y) const {
  const ui::Rect b = Bounds();
  if (y < b.top || y > b.bottom || b.Height() <= 0) return -1;
  return std::clamp(static_cast<int>((y - b.top) / (b.Height() / 4)), 0, 3);
}

}  // namespace editor
