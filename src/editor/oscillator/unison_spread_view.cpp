/*
 * Works out where one oscillator's unison copies stand and how loud they are, and draws them as
 * stacked columns across the stereo field. UnisonSpreadOf reads the parameters, or the drawn table
 * in the custom mode, and also feeds the unison editor, so both views agree. Tick keeps its result
 * in spread_ and asks for a repaint when the hash of count, pans and levels changes; Draw works
 * from that kept spread and has SpreadColumns turn it into pixels.
 */
#include "editor/oscillator/unison_spread_view.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/unison_pattern.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "model/params/param_families.h"
#include "plugin/session/matrix_store.h"

namespace editor {
namespace {

// Must equal UnisonEditor::kCustomMode, or the editor and this view would disagree on when the
// drawn table counts.
constexpr int kCustomMode = 7;
constexpr float kFromPercent = 0.01f, kSilent = 0.0001f;
constexpr ui::Color kOscColours[] = {ui::Rgb(120, 220, 255), ui::Rgb(255, 200, 80), ui::Rgb(200, 130, 255)};
constexpr ui::Color kGround = ui::Rgb(22, 24, 30), kEdge = ui::Rgb(14, 16, 20), kDotGround = ui::Rgba(8, 10, 16, 220);
constexpr float kInset = 2, kEdgeGap = 4;

}  // namespace

// Without parameters the result is one copy at level 0, for which SpreadColumns returns nothing.
UnisonSpread UnisonSpreadOf(const PageLinks& links, int osc) {
  UnisonSpread spread;
  const ParamEdits* params = links.params;
  if (!params) return spread;
  const auto n = static_cast<std::size_t>(std::clamp(osc, 0, 2));
  spread.count = std::clamp(params->Index(kOscIds.unison[n]), 1, UnisonSpread::kVoices);
  if (params->Index(kOscIds.detuneMode[n]) == kCustomMode) {
    const kvnode::CustomUnisonTable drawn =
        links.matrix ? links.matrix->CustomUnison(static_cast<int>(n)) : kvnode::CustomUnisonTable{};
    // All sixteen drawn copies are passed on, those beyond the count included: the editor shows
    // them dimmed.
    spread.detune = drawn.pitch;
    spread.pan = drawn.pan;
    spread.level = drawn.gain;
    return spread;
  }
  // The power knob is an exponent of two: 0 gives 1, 1 gives 2 and -1 gives 0.5. Blend and spread
  // come in percent, so 50 becomes 0.5.
  const kvnode::UnisonShape shape{.mode = static_cast<kvnode::DetuneMode>(params->Index(kOscIds.detuneMode[n])),
                                  .count = spread.count,
                                  .power = std::exp2(static_cast<float>(params->Plain(kOscIds.detunePower[n]))),
                                  .alternatePan = params->IsOn(kUniPan),
                                  .blend = static_cast<float>(params->Plain(kOscIds.uniBlend[n])) * kFromPercent};
  const kvnode::UnisonPattern table =
      kvnode::UnisonDisplayTable(shape, static_cast<float>(params->Plain(kOscIds.uniSpread[n])) * kFromPercent, {});
  for (std::size_t i = 0; i < UnisonSpread::kVoices; ++i) {
    spread.detune[i] = table[i].detune;
    spread.pan[i] = table[i].pan;
    spread.level[i] = table[i].gain;
  }
  return spread;
}

// Copies at the same whole pixel share a column; the tallest column fills the height, and each copy below the next
// leaves a pixel between them.
std::vector<SpreadColumn> SpreadColumns(const UnisonSpread& spread, const ui::Rect& r) {
  const int count = std::clamp(spread.count, 1, UnisonSpread::kVoices);
  // Heights are relative to the loudest copy, so levels of 0.2 and 0.4 draw like 0.5 and 1.
  // Leaving when all are silent keeps the divisions below away from zero and ensures at least one
  // column.
  float loudest = 0;
  for (int i = 0; i < count; ++i) loudest = std::max(loudest, std::clamp(spread.level[i], 0.0f, 1.0f));
  if (loudest <= kSilent) return {};
  // Five pixels stay free at each side: in a width of 100, pan 0.2 stands at 50 + 45 * 0.2 = 59.
  const float centre = (r.left + r.right) / 2, reach = r.Width() / 2 - 5;
  std::vector<SpreadColumn> columns;
  std::vector<float> totals;
  // -1 marks a silent copy, which the second pass skips.
  std::vector<int> columnOf(static_cast<std::size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    const float level = std::clamp(spread.level[i], 0.0f, 1.0f);
    if (level <= kSilent) continue;
    const float x = std::round(centre + reach * std::clamp(spread.pan[i], -1.0f, 1.0f));
    // Comparing floats for equality works here because both were rounded to whole pixels.
    auto at = std::ranges::find_if(columns, [x](const SpreadColumn& column) { return column.x == x; });
    if (at == columns.end()) {
      columns.push_back({x, {}});
      totals.push_back(0);
      // push_back may move the columns, so the iterator is taken anew.
      at = columns.end() - 1;
    }
    const auto index = static_cast<std::size_t>(at - columns.begin());
    totals[index] += level / loudest;
    columnOf[static_cast<std::size_t>(i)] = static_cast<int>(index);
  }
  const float top = r.top + kEdgeGap, bottom = r.bottom - kEdgeGap;
  // The first pass has to finish before this, as the scale needs the fullest column. Three equally
  // loud copies at one place total 3, and each gets a third of the height.
  const float scale = (bottom - top) / std::max(0.5f, *std::ranges::max_element(totals));
  std::vector<float> columnTop(columns.size(), bottom);
  for (int i = 0; i < count; ++i) {
    const int column = columnOf[static_cast<std::size_t>(i)];
    if (column < 0) continue;
    const auto c = static_cast<std::size_t>(column);
    // A faint copy still gets two pixels. These minimums and the gaps can add up to more than the
    // height, so the upper segments are cut at the top: in 90 pixels, three equal copies take 30,
    // 30 and 28.
    const float height = std::max(2.0f, std::clamp(spread.level[i], 0.0f, 1.0f) / loudest * scale);
    const float from = std::max(top, columnTop[c] - height);
    columns[c].segments.push_back({from, columnTop[c]});
    columnTop[c] = from - 1;
  }
  return columns;
}

UnisonSpreadView::UnisonSpreadView(EditorContext& context, int osc) : Widget(context, {}), osc_(std::clamp(osc, 0, 2)) {
  SetTooltip(
      "Unison stereo field \u2014 one stacked segment per playing voice: horizontal position = its pan, segment size "
      "= its level.");
}

// Detune is not drawn, so it is left out of the hash and a change of it alone repaints nothing.
void UnisonSpreadView::Tick() {
  if (IsHidden()) return;
  spread_ = UnisonSpreadOf(Context().Links(), osc_);
  uint32_t hash = static_cast<uint32_t>(spread_.count) ^ 2166136261u;
  for (int i = 0; i < spread_.count; ++i)
    hash = ((hash ^ std::bit_cast<uint32_t>(spread_.pan[i])) * 16777619u ^ std::bit_cast<uint32_t>(spread_.level[i])) *
           16777619u;
  if (hash != hash_) SetDirty();
  hash_ = hash;
}

void UnisonSpreadView::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(kInset);
  const Palette& pal = Pal();
  const float centre = (r.left + r.right) / 2;
  canvas.FillRoundRect(r, 4, pal.Themed(kGround));
  canvas.StrokeRoundRect(r, 4, kEdge, 1);
  canvas.Line({centre, r.top + 3}, {centre, r.bottom - 3}, ui::Rgba(120, 130, 150, 60), 1);
  const std::vector<SpreadColumn> columns = SpreadColumns(spread_, r);
  // With no sounding copy the ground and the centre line remain.
  if (columns.empty()) return;
  const ui::Color colour = kOscColours[osc_];
  // The band reaches as far out as the widest copy.
  float widest = 0;
  for (int i = 0; i < spread_.count; ++i) widest = std::max(widest, std::abs(std::clamp(spread_.pan[i], -1.0f, 1.0f)));
  // Uses the same reach as SpreadColumns, plus three pixels so that the outermost column lies
  // inside the band; both must change together. Width 100 and a widest pan of 0.5 give 45 * 0.5 +
  // 3 = 25.5 to each side.
  const float half = std::max(3.0f, (r.Width() / 2 - 5) * widest + 3);
  canvas.FillRoundRect({centre - half, r.top + 3, centre + half, r.bottom - 3}, 3, colour.WithAlpha(26));
  const float width = std::clamp(0.055f * r.Width(), 3.0f, 7.0f);
  const ui::Color light =
      ui::Rgb(std::min(255, colour.r + 60), std::min(255, colour.g + 40), std::min(255, colour.b + 30));
  for (const SpreadColumn& column : columns) {
    for (const SpreadColumn::Segment& segment : column.segments) {
      const ui::Rect box{column.x - width / 2, segment.top, column.x + width / 2, segment.bottom};
      canvas.FillRoundRect(box, 1.4f, ui::Paint::Vertical(box, colour.WithAlpha(215), colour.WithAlpha(60)));
    }
    // Segments are stacked upwards, so Top() is that of the last one, and the dot caps the whole
    // column.
    const ui::Point dot{column.x, column.Top() + 1};
    canvas.FillCircle(dot, 3, kDotGround);
    canvas.FillCircle(dot, 1.8f, light);
  }
}

}  // namespace editor
