/*
 * Shows one random source as a bar plot drawn from a snapshot, not from the live readout. Take
 * fills the snapshot; Tick and OnVisibilityChanged decide when to take a new one and mark the
 * panel dirty. Draw reads the source's values, activity and polarity from that snapshot alone, and
 * RandomPlotMap turns the values into heights. A new piece of source state that Draw needs
 * therefore belongs in the snapshot, or repaints between ticks could show mixed moments.
 */
#include "editor/modsources/random_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

// Indexed by the source number, so it needs an entry for each random source.
constexpr const char* kTips[] = {
    "Random 1 — continuous random modulation source. Its algorithm (Perlin, S&H, Gaussian, Walk, Phi...) is the Mode "
    "dropdown; Rate / Sync / Polarity / Stereo on the module.",
    "Random 2 — continuous random modulation source. Its algorithm is the Mode dropdown; Rate / Sync / Polarity / "
    "Stereo on the module.",
    "Random 3 — continuous random modulation source. Its algorithm is the Mode dropdown; Rate / Sync / Polarity / "
    "Stereo on the module.",
    "Random 4 — continuous random modulation source. Its algorithm is the Mode dropdown; Rate / Sync / Polarity / "
    "Stereo on the module.",
};
constexpr ui::Color kActive = ui::Rgb(110, 200, 255);
constexpr float kMinPlotWidth = 8, kMinPlotHeight = 6;

}  // namespace

// The history holds the drawn values -1..1 in both polarities and a unipolar source sends v / 2 + 1/2, so its bars rise
// from the bottom over the whole height; a bipolar source's stand on the middle line.
float RandomPlotMap::Y(float v) const {
  // From top 14 to bottom 54, a unipolar plot puts -1 at 54, 0 at 35 and 1 at 16. A bipolar one
  // puts them at 53, 34 and 15. The spare pixels keep the extremes off the plot's edge.
  const float value = std::clamp(v, -1.0f, 1.0f);
  if (unipolar) return bottom - (value / 2 + 0.5f) * (bottom - top - 2);
  return Baseline() - value * ((bottom - top) / 2 - 1);
}

RandomPanel::RandomPanel(EditorContext& context, const ui::Rect& bounds, int source)
    : Widget(context, bounds), source_(std::clamp(source, 0, RandomParamIds::kCount - 1)) {
  // It only shows, but takes the pointer so that its help can be read.
  SetTooltip(kTips[source_]);
}

// Without parameters the source counts as bipolar.
bool RandomPanel::Unipolar() const {
  const ParamEdits* params = Context().Links().params;
  return params && params->IsOn(kRandomIds.polarity[static_cast<size_t>(source_)]);
}

void RandomPanel::Tick() {
  // Tested before the checks for visibility and sound, because the polarity can change while the
  // engine is silent and the baseline has to move with it.
  if (Unipolar() != shown_.unipolar) {
    Take();
    return SetDirty();
  }
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || !IsVisible() || !Context().Live().EngineAudible()) return;
  const RandomReadout& readout = engine->random[static_cast<size_t>(source_)];
  // The history's count stands for its contents: while it and the activity are unchanged, there is
  // no new value to draw and no repaint is asked for.
  if (readout.inUse.Get() == shown_.active && readout.historyCount.Get() == shown_.position) return;
  Take();
  SetDirty();
}

void RandomPanel::OnVisibilityChanged(bool visible) {
  // Shown again, it takes the present. Its page may come back as drawn ahead while it was away: what the source drew
  // since then is drawn again.
  if (!visible) return;
  // The whole snapshot is compared, values included, so a panel that comes back unchanged is not
  // repainted.
  const Shown before = shown_;
  Take();
  if (!(shown_ == before)) SetDirty();
}

void RandomPanel::Take() {
  const EngineReadouts* engine = Context().Links().engine;
  // Reset first, so that without an engine `readout` is false and no old values remain.
  shown_ = {};
  shown_.unipolar = Unipolar();
  if (!engine) return;
  const RandomReadout& readout = engine->random[static_cast<size_t>(source_)];
  shown_.readout = true;
  shown_.active = readout.inUse.Get();
  shown_.position = readout.historyCount.Get();
  // The history is a ring whose oldest value stands at the count modulo 16. With a count of 18 the
  // slots are read as 2, 3 ... 15, 0, 1, which puts the newest last. Adding kHistory before the
  // second remainder keeps the index in range for a negative count too: -3 gives 13.
  for (int i = 0; i < kHistory; ++i)
    shown_.values[static_cast<size_t>(i)] =
        readout.history[static_cast<size_t>(((shown_.position + i) % kHistory + kHistory) % kHistory)].Get();
}

void RandomPanel::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(1);
  const bool active = shown_.active;
  const Palette& palette = Context().GetPalette();
  canvas.FillRoundRect(r, 4,
                       Skin(SkinRole::Display, palette.Themed(active ? ui::Rgb(26, 28, 36) : ui::Rgb(22, 24, 30))));
  canvas.StrokeRoundRect(r, 4, Skin(SkinRole::Frame, ui::Rgb(14, 16, 20)), 1);
  if (active) canvas.StrokeRoundRect(r.Inset(1), 3, ui::Argb(60, 130, 220, 255), 1);

  const float g = r.left + 3, f = r.right - 3;
  // The 14 pixels above the plot leave room for the status line.
  const RandomPlotMap map{r.top + 14, r.bottom - 3, shown_.unipolar};
  // A panel too small for its plot shows only its background and outline.
  if (f - g < kMinPlotWidth || map.bottom - map.top < kMinPlotHeight) return;
  // Without a readout there are no values to plot, so only the status is drawn.
  if (!shown_.readout) return DrawStatus(canvas, r, active);
  const float base = map.Baseline();
  canvas.Line({g, base}, {f, base}, Skin(SkinRole::Frame, ui::Argb(110, 90, 100, 140)), 1);
  const ui::Color tick = Skin(SkinRole::Frame, ui::Argb(50, 90, 100, 140));
  canvas.Line({g, map.top}, {g + 3, map.top}, tick, 1);
  canvas.Line({g, map.bottom}, {g + 3, map.bottom}, tick, 1);

  const float w = (f - g) / kHistory;
  const ui::Color bar = active ? kActive : Skin(SkinRole::Curve, ui::Rgb(90, 110, 130));
  for (int i = 0; i < kHistory; ++i) {
    const float y = map.Y(shown_.values[static_cast<size_t>(i)]);
    // A bar this short would vanish in the baseline.
    if (std::abs(y - base) <= 0.8f) continue;
    // In a plot 160 wide each value gets 10 pixels and its bar 5.5; in a narrow plot a bar keeps
    // at least 1.4.
    const float x = g + (static_cast<float>(i) + 0.5f) * w, half = std::max(0.55f * w, 1.4f) / 2;
    // Multiplying before the integer division keeps the steps even. While active the alpha runs
    // from 50 for the oldest through 140 at i = 8 to 220; idle it ends at 120.
    const int alpha = (active ? 170 : 70) * i / (kHistory - 1) + 50;  // the newest strongest
    // The gradient is strongest at the value's end and fades to a fifth of that at the baseline.
    canvas.FillRoundRect(
        {x - half, std::min(y, base), x + half, std::max(y, base)}, 1,
        ui::Paint::Linear({x, y}, {x, base}, {{0, bar.WithAlpha(alpha)}, {1, bar.WithAlpha(alpha / 5)}}));
  }
  // The last value is the newest, as Take orders them.
  const ui::Point dot(f - 3, map.Y(shown_.values.back()));
  // The glow is three discs, largest and faintest first: radius 8.3 at alpha 23, down to 5.1 at
  // alpha 70.
  if (active)
    for (int k = 3; k >= 1; --k)
      canvas.FillCircle(dot, 1.6f * static_cast<float>(k) + 3.5f, ui::Argb(70 / k, 150, 220, 255));
  canvas.FillCircle(dot, 4.4f, ui::Argb(220, 8, 10, 16));
  canvas.FillCircle(dot, 2.9f, active ? ui::Rgb(150, 220, 255) : Skin(SkinRole::Curve, ui::Argb(170, 110, 130, 160)));
  DrawStatus(canvas, r, active);
}

// The number shown counts from 1, so source 0 reads "RAND 1".
void RandomPanel::DrawStatus(ui::Canvas& canvas, const ui::Rect& r, bool active) const {
  const ui::Color frame = Skin(SkinRole::Frame, ui::Argb(120, 120, 130, 150));
  canvas.FillRoundRect({r.left + 3, r.top + 3, r.left + 6, r.top + 10}, 1.5f,
                       active ? ui::Argb(225, 130, 220, 255) : frame);
  const std::string status = "RAND " + std::to_string(source_ + 1) + (active ? " ACTIVE" : " idle");
  canvas.Text(status, {r.left + 9, r.top + 1, r.right - 3, r.top + 11},
              {.size = 8.5f,
               .color = active ? ui::Argb(230, 220, 230, 240) : Skin(SkinRole::Text, ui::Argb(150, 150, 150, 200)),
               .align = ui::Align::Left,
               .valign = ui::VAlign::Top});
}

}  // namespace editor
