/*
 * Draws the modulation sources' current values as a grid of labelled bars, one for each row of
 * kRows. Tick drives it: Take copies engine readings into shown_ while the engine is audible, and
 * TakePolarities updates the polarity bits in between. Draw reads that stored state and never the
 * engine, so the bars hold still once the sound stops. A row's place in kRows is its entry number
 * throughout: it indexes shown_, picks the bit in shownBipolar_ and sets the place in the grid.
 */
#include "editor/modsources/source_meters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pacing/animation_pacing.h"
#include "editor/shell/mod_source_style.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

// The first two are fixed. The three switch kinds depend on a parameter of the row's unit, which
// Bipolar() looks up each time, as the user can change it.
enum class Polarity { Unipolar, Bipolar, LfoSwitch, EnvelopeSwitch, RandomSwitch };

struct MeterRow {
  const char* label;
  ModSourceId source;
  Polarity polarity;
  // It indexes the family's parameter ids, so it counts from 0; rows of fixed polarity leave it 0
  // and unused.
  int unit;  ///< of its family, for a polarity switch
  ui::Color colour;
};

constexpr ui::Color kLfoColour = ui::Rgb(120, 220, 255), kEnvColour = ui::Rgb(100, 230, 140),
                    kPlayColour = ui::Rgb(240, 200, 80), kMacroColour = ui::Rgb(220, 120, 220),
                    kRandomColour = ui::Rgb(100, 180, 255), kAudioColour = ui::Rgb(220, 160, 100);
// Serves as a marker, compared by value in Draw: a row given this very colour would be drawn in
// its source's colour instead.
constexpr ui::Color kFromSource{};  ///< the source's own colour

using enum ModSourceId;
using enum Polarity;
// The order is the order on screen, row by row. kEntries must be changed along with the list: with
// too many rows this does not compile, but with too few the remaining ones are zero-filled and
// have a null label.
constexpr std::array<MeterRow, SourceMeters::kEntries> kRows = {{
    {"LFO1", Lfo1, LfoSwitch, 0, kLfoColour},
    {"LFO2", Lfo2, LfoSwitch, 1, kLfoColour},
    {"LFO3", Lfo3, LfoSwitch, 2, kLfoColour},
    {"LFO4", Lfo4, LfoSwitch, 3, kLfoColour},
    {"LFO5", Lfo5, LfoSwitch, 4, kLfoColour},
    {"LFO6", Lfo6, LfoSwitch, 5, kLfoColour},
    {"LFO7", Lfo7, LfoSwitch, 6, kLfoColour},
    {"LFO8", Lfo8, LfoSwitch, 7, kLfoColour},
    {"ENV1", Env1, EnvelopeSwitch, 0, kEnvColour},
    {"ENV2", Env2, EnvelopeSwitch, 1, kEnvColour},
    {"ENV3", Env3, EnvelopeSwitch, 2, kEnvColour},
    {"ENV4", Env4, EnvelopeSwitch, 3, kEnvColour},
    {"ENV5", Env5, EnvelopeSwitch, 4, kEnvColour},
    {"ENV6", Env6, EnvelopeSwitch, 5, kEnvColour},
    {"Vel", Velocity, Unipolar, 0, kPlayColour},
    {"Key", Keytrack, Bipolar, 0, kPlayColour},
    {"ModWh", ModWheel, Unipolar, 0, kPlayColour},
    {"AT", Aftertouch, Unipolar, 0, kPlayColour},
    {"Bend", PitchBend, Bipolar, 0, kPlayColour},
    {"Expr", Expression, Unipolar, 0, kPlayColour},
    {"Macro1", Macro1, Unipolar, 0, kMacroColour},
    {"Macro2", Macro2, Unipolar, 0, kMacroColour},
    {"Macro3", Macro3, Unipolar, 0, kMacroColour},
    {"Macro4", Macro4, Unipolar, 0, kMacroColour},
    {"Rnd1", Random1, RandomSwitch, 0, kRandomColour},
    {"Rnd2", Random2, RandomSwitch, 1, kRandomColour},
    {"Rnd3", Random3, RandomSwitch, 2, kRandomColour},
    {"Rnd4", Random4, RandomSwitch, 3, kRandomColour},
    {"AuPch", AudioPitch, Unipolar, 0, kAudioColour},
    {"AuCnf", AudioConfidence, Unipolar, 0, kAudioColour},
    {"AuEnv", AudioEnvelope, Unipolar, 0, kAudioColour},
    {"XY1 X", XyPad1X, Unipolar, 0, kMacroColour},
    {"XY1 Y", XyPad1Y, Unipolar, 0, kMacroColour},
    {"XY2 X", XyPad2X, Unipolar, 0, kMacroColour},
    {"XY2 Y", XyPad2Y, Unipolar, 0, kMacroColour},
    {"AM1", Arp1Mod1, Unipolar, 0, kFromSource},
    {"AM2", Arp1Mod2, Unipolar, 0, kFromSource},
    {"AM3", Arp1Mod3, Unipolar, 0, kFromSource},
    {"AM4", Arp1Mod4, Unipolar, 0, kFromSource},
    {"A2M1", Arp2Mod1, Unipolar, 0, kFromSource},
    {"A2M2", Arp2Mod2, Unipolar, 0, kFromSource},
    {"A2M3", Arp2Mod3, Unipolar, 0, kFromSource},
    {"A2M4", Arp2Mod4, Unipolar, 0, kFromSource},
}};

// A bar's fill narrower than this, in units, is not drawn.
constexpr float kLeastFill = 0.2f;
// kFitRowHeight decides how many columns are used, while kMinRowHeight is the floor once even the
// most columns give lower rows. Track takes 2 off a row at top and bottom, so a row of 10 leaves a
// bar of 6.
constexpr float kGap = 4, kColumnGap = 18, kMargin = 6, kLabelWidth = 42, kMinRowHeight = 10, kFitRowHeight = 12;
constexpr int kFewestColumns = 2, kMostColumns = 6;

}  // namespace

// Tries the column counts from the fewest up and stops at the first whose rows are high enough.
// For 43 entries at height 200, 2 columns need 22 rows of 4.9, 3 need 15 of about 9.1, and 4 need
// 11 of (200 - 12 * 4) / 11 = 13.8, so 4 are used.
MeterGrid MeterGrid::For(float height, int entries) {
  // Rounds up, so a last row that is only partly filled still counts: 43 entries in 4 columns make
  // 11 rows.
  const auto rowsOf = [entries](int columns) { return (entries + columns - 1) / columns; };
  const auto heightOf = [height](int rows) {
    return (height - static_cast<float>(rows + 1) * kGap) / static_cast<float>(rows);
  };
  int columns = kMostColumns;
  for (int n = kFewestColumns; n < kMostColumns; ++n)
    if (heightOf(rowsOf(n)) >= kFitRowHeight) {
      columns = n;
      break;
    }
  return {columns, rowsOf(columns), std::max(heightOf(rowsOf(columns)), kMinRowHeight)};
}

ui::Rect MeterBar(const ui::Rect& track, float value, bool bipolar) {
  // The finite check has to come first, as clamp would let a NaN through into the rectangle.
  const float v = std::clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
  if (!bipolar) return {track.left, track.top, track.left + track.Width() * std::max(v, 0.0f), track.bottom};
  const float middle = (track.left + track.right) / 2;
  // On a track from 0 to 100, a value of -0.5 fills 25 to 50 and one of 0.5 fills 50 to 75.
  return v >= 0 ? ui::Rect{middle, track.top, middle + (track.right - middle) * v, track.bottom}
                : ui::Rect{middle - (middle - track.left) * -v, track.top, middle, track.bottom};
}

SourceMeters::SourceMeters(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {
  SetOpaqueGround(true);
  SetIgnoresMouse(true);
}

bool SourceMeters::Bipolar(int entry) const {
  const MeterRow& row = kRows[static_cast<size_t>(entry)];
  const ParamEdits* params = Context().Links().params;
  const size_t unit = static_cast<size_t>(row.unit);
  switch (row.polarity) {
    case Unipolar: return false;
    // Qualified because inside this class the plain name finds the member function Bipolar before
    // the enumerator.
    case Polarity::Bipolar: return true;
    // The switches do not agree on their sense: off means bipolar for an LFO and a random source,
    // on means bipolar for an envelope. Without parameters all three count as unipolar.
    case LfoSwitch: return params && !params->IsOn(kLfoIds.polarity[unit]);        // 0 is "Bi"
    case EnvelopeSwitch: return params && params->IsOn(kEnvIds.polarity[unit]);    // 1 is "Bipolar"
    case RandomSwitch: return params && !params->IsOn(kRandomIds.polarity[unit]);  // 1 is "Uni"
  }
  return false;
}

bool SourceMeters::Take() {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine) return false;
  // A bar moved by less than a sixteenth of a unit, as a source at rest or at the end of its travel keeps it, would
  // be drawn again as it stands.
  const auto edges = [](const ui::Rect& fill) {
    // Edges are compared in sixteenths: a right edge moving from 150 to 150.02 rounds to 2400 both
    // times, while 150.05 gives 2401. Fills too narrow to be drawn all give the same pair, so
    // changes among them cause no redraw.
    return fill.Width() > kLeastFill ? std::pair(std::lround(fill.left * 16), std::lround(fill.right * 16))
                                     : std::pair(0L, 0L);
  };
  // The first successful take reports a change even when all bars are still empty.
  bool changed = !taken_;
  for (int i = 0; i < kEntries; ++i) {
    // Readings are stored by source index, which need not be the row's place in kRows.
    const float now = engine->sourceMeter[static_cast<size_t>(Index(kRows[static_cast<size_t>(i)].source))];
    float& shown = shown_[static_cast<size_t>(i)];
    const bool bipolar = Bipolar(i), wasBipolar = shownBipolar_ >> i & 1;
    // The comparison is with the value last taken over, not the last one read, so a slow drift
    // adds up until it moves an edge.
    if (bipolar == wasBipolar && edges(MeterBar(Track(i), now, bipolar)) == edges(MeterBar(Track(i), shown, bipolar)))
      continue;
    shown = now;
    // The 1 must be 64 bits wide, as entries reach 42 and shifting an int that far is undefined.
    shownBipolar_ = bipolar ? shownBipolar_ | uint64_t{1} << i : shownBipolar_ & ~(uint64_t{1} << i);
    changed = true;
  }
  taken_ = true;
  return changed;
}

void SourceMeters::Tick() {
  if (!IsVisible()) return;
  // While the sound stops the bars keep the values they last had.
  if (!taken_ || (Context().Live().EngineAudible() && Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs))) {
    if (Take()) SetDirty();
  } else if (TakePolarities()) {
    SetDirty();
  }
}

bool SourceMeters::TakePolarities() {
  uint64_t bipolar = 0;
  for (int i = 0; i < kEntries; ++i)
    if (Bipolar(i)) bipolar |= uint64_t{1} << i;
  // Only the bits are replaced. The values in shown_ stay, so a bar at rest is redrawn from its
  // new origin with its old value.
  return std::exchange(shownBipolar_, bipolar) != bipolar;
}

ui::Rect SourceMeters::Track(int entry) const {
  const ui::Rect r = Bounds();
  const MeterGrid grid = MeterGrid::For(r.Height(), kEntries);
  const float width =
      (r.Width() - 2 * kMargin - static_cast<float>(grid.columns - 1) * kColumnGap) / static_cast<float>(grid.columns);
  // Entries run along a row before the next one starts: with 4 columns, entry 9 stands in column 1
  // of row 2, both counted from 0.
  const float x0 = r.left + kMargin + static_cast<float>(entry % grid.columns) * (width + kColumnGap);
  const float y0 = r.top + kGap + static_cast<float>(entry / grid.columns) * (grid.rowHeight + kGap);
  return {x0 + kLabelWidth, y0 + 2, x0 + width - 6, y0 + grid.rowHeight - 2};
}

ui::Rect SourceMeters::OpaqueArea() const {
  // Radius and colour repeat those of the ground filled in Draw; change them together, or the area
  // reported as opaque no longer matches what is painted.
  return OpaqueInside(Bounds(), 4, Skin(SkinRole::Panel, ui::Rgb(20, 22, 30)));
}

void SourceMeters::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 4, Skin(SkinRole::Panel, ui::Rgb(20, 22, 30)));
  canvas.StrokeRoundRect(r, 4, Skin(SkinRole::Frame, ui::Rgb(60, 66, 80)), 1);
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(210, 220, 230));
  const ui::Color track = Skin(SkinRole::Display, ui::Rgb(22, 26, 34));
  const ui::Color centre = Skin(SkinRole::Frame, ui::Rgb(90, 100, 120));
  for (int i = 0; i < kEntries; ++i) {
    const MeterRow& row = kRows[static_cast<size_t>(i)];
    const ui::Rect bar = Track(i);
    // Takes back the insets that Track applied, so the label gets the full row height and the
    // space left of the bar.
    canvas.Text(row.label, {bar.left - kLabelWidth, bar.top - 2, bar.left - 3, bar.bottom + 2},
                {.size = 10, .color = text, .align = ui::Align::Left});
    canvas.FillRoundRect(bar, 2, track);
    const bool bipolar = shownBipolar_ >> i & 1;
    const ui::Rect fill = MeterBar(bar, shown_[static_cast<size_t>(i)], bipolar);
    const ui::Color colour = row.colour == kFromSource ? mod_style::ModSourceColor(row.source) : row.colour;
    if (fill.Width() > kLeastFill) canvas.FillRoundRect(fill, 2, colour);
    if (bipolar) {
      // Drawn after the fill, which begins at this line and would otherwise cover half of its
      // width.
      const float middle = (bar.left + bar.right) / 2;
      canvas.Line({middle, bar.top}, {middle, bar.bottom}, centre, 1);
    }
  }
}

}  // namespace editor
