/*
 * Turns the slot a card has been given into a rectangle for its controls, and hands control and
 * rectangle to the rack's scroller. A layout function receives a `CardPlacer` that carries the
 * card, the scroller and the slot; it usually starts from one of the two skeletons, which place
 * the panel and return the knob area, and then adds what is special to the card. Parameters are
 * turned into controls by searching the card, and one that is not found is skipped without
 * disturbing its neighbours' places. The order of a parameter array is the order on screen, and
 * several layouts repeat its length as a literal column count, so the two must change together.
 */
#include <algorithm>
#include <cmath>

#include "editor/fx/fx_card.h"
#include "editor/fx/fx_rack.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"

namespace editor {
namespace {

// The right quarter of a card holds its display; the rest its controls.
constexpr float kDisplayShare = 0.26f;
// The title band and the inset serve the two skeletons. Layouts that work straight from the slot,
// such as the compressor's and the distortion's, write 20 and 6 as plain numbers and have to be
// changed along with these.
constexpr float kTitleBand = 20, kInset = 6, kPillWidthLimit = 86;

// Width of one cell when `width` is shared by `count` cells, capped at `limit`. 600 px for 8 knobs
// gives 75 each, while for 4 it gives 110 rather than 150, and the rest stays free at the right.
// The floor of 1 keeps an empty list from dividing by zero.
float Columns(float width, float count, float limit = kFxKnobColumnLimit) {
  return std::min(limit, width / std::max(1.f, count));
}

}  // namespace

// Searches the knobs, then the choosers, then `more`, and returns the first match, so a parameter
// bound twice yields the earlier control. The panel, power, routing, onset and main display are
// not searched.
ui::Control* FxCard::Find(ParamId param) const {
  for (Knob* knob : knobs)
    if (knob->Param() == param) return knob;
  for (Dropdown* chooser : choosers)
    if (chooser->Param() == param) return chooser;
  // Entries of `more` may be null and are tested first; knobs and choosers are dereferenced
  // untested, so those two lists must hold no null.
  for (ui::Control* control : more)
    if (control && control->Param() == param) return control;
  return nullptr;
}

// Matches by distance instead of by exact parameter, because the chooser is bound to the selected
// band's parameter. With the stride of 7, a chooser on band 2's type lies 14 after the first
// band's type: 14 % 7 is 0 and 14 / 7 is 2, so it matches. A distance of 19 leaves 5 and belongs
// to another setting.
Dropdown* FxCard::FindBandChooser(ParamId band0Param) const {
  for (Dropdown* chooser : choosers) {
    const int offset = chooser->Param() - band0Param;
    // The test for a negative offset is needed because -7 % 7 is also 0 and -1 is below the band
    // count. The last test stops at offset 56, which would be a ninth band.
    if (offset >= 0 && offset % kFxEqBandStride == 0 && offset / kFxEqBandStride < kFxEqBands) return chooser;
  }
  return nullptr;
}

// The result can contain null pointers, since members that were never made are copied as they are;
// callers have to test each entry. It also lists controls that the layouts below do not place,
// such as the power switch, the routing and the onset. Converting these pointers to `ui::Control*`
// needs the complete widget classes, hence the widget headers above.
std::vector<ui::Control*> FxCard::All() const {
  std::vector<ui::Control*> all = {panel,  power,   routing, display, meter,
                                   loadIr, clearIr, heading, compare, bandCaption};
  all.insert(all.end(), knobs.begin(), knobs.end());
  all.insert(all.end(), choosers.begin(), choosers.end());
  all.insert(all.end(), onset.begin(), onset.end());
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Dropping null here lets the layouts name displays and buttons that may not exist yet without
// testing for them.
void CardPlacer::Put(ui::Control* control, const ui::Rect& rect) {
  if (control) scroller_.Add(control, rect);
}

void CardPlacer::Put(ParamId param, const ui::Rect& rect) { Put(card_.Find(param), rect); }

void CardPlacer::PutKnob(ParamId param, const ui::Rect& cell, float boxWidth) {
  // Neighbouring cells share an edge, so 1 px off each side leaves 2 px between two knobs that
  // fill their cells.
  const ui::Rect inner{cell.left + 1, cell.top, cell.right - 1, cell.bottom};
  Put(param, inner.Centred(boxWidth, kFxKnobBoxHeight));
}

void CardPlacer::PutPill(ParamId param, const ui::Rect& cell) {
  // A 75 px cell gives a switch of 71 px, 2 px clear at each side; from 90 px on, the width stays
  // at 86.
  Put(param, cell.Centred(std::min(kPillWidthLimit, cell.Width() - 4), kFxBarHeight));
}

// Nothing here checks the right edge: the row ends at `left` plus the number of knobs times
// `columnWidth`, so the caller has to choose a width that fits, usually through `Columns`.
void CardPlacer::KnobRow(std::span<const ParamId> params, float left, float columnWidth, float top, float bottom,
                         float boxWidth) {
  for (size_t i = 0; i < params.size(); ++i) {
    const float x = left + static_cast<float>(i) * columnWidth;
    PutKnob(params[i], {x, top, x + columnWidth, bottom}, boxWidth);
  }
}

void CardPlacer::KnobGrid(std::span<const ParamId> params, int columns, float left, float columnWidth, float top,
                          float rowHeight) {
  for (size_t i = 0; i < params.size(); ++i) {
    // With 8 columns, knob 10 lands in column 2 of row 1. `columns` is a divisor and must be at
    // least 1.
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const float x = left + static_cast<float>(column) * columnWidth;
    const float y = top + static_cast<float>(row) * (rowHeight + 2);
    PutKnob(params[i], {x, y, x + columnWidth, y + rowHeight});
  }
}

void CardPlacer::BarRow(std::span<const ParamId> params, float left, float cellWidth, float top, float bottom) {
  for (size_t i = 0; i < params.size(); ++i) {
    const float x = left + static_cast<float>(i) * cellWidth;
    Put(params[i], {x + 2, top, x + cellWidth - 2, bottom});
  }
}

// For a slot of 800 x 200 at the origin with a bar, the display share is 208 and `right` is 586.
// The knob area then starts at (6, 20) and measures 574 x 148. An empty knob list still places the
// panel and the display and returns the area, which lets a card arrange its knobs itself.
CardPlacer::Area CardPlacer::Skeleton(std::span<const ParamId> knobs, std::span<const ParamId> bar, int rows,
                                      bool barBelow) {
  const ui::Rect& r = slot_;
  const float share = kDisplayShare * r.Width();
  const float right = r.right - share - kInset;
  // The 26 px are the 4 px gap and the 22 px bar below the knobs, so the bar ends exactly at the
  // inset above the slot's bottom. In the example it runs from 172 to 194.
  const Area area{r.left + kInset, r.top + kTitleBand,
                  r.bottom - (r.top + kTitleBand) - kInset - (bar.empty() && !barBelow ? 0 : 26), right - r.left - 12,
                  right};
  Put(card_.panel, r);
  if (!knobs.empty()) {
    const int count = static_cast<int>(knobs.size());
    // Eleven knobs get two rows of (11 + 1) / 2 = 6 columns, and the second row holds five. The
    // row height below knows one row or two, so `rows` should be 0, 1 or 2; a third row would run
    // past the area.
    rows = rows > 0 ? rows : (count > 4 ? 2 : 1);
    const int columns = (count + rows - 1) / rows;
    // The 2 px taken off are the gap that `KnobGrid` leaves between rows: 148 gives two rows of
    // 73, and 73 + 2 + 73 fills the area again.
    const float rowHeight = rows == 1 ? area.height : (area.height - 2) / 2;
    KnobGrid(knobs, columns, area.left, Columns(area.width, static_cast<float>(columns)), area.top, rowHeight);
  }
  if (!bar.empty()) {
    const float top = area.top + area.height + 4;
    BarRow(bar, area.left, Columns(area.width, static_cast<float>(bar.size()), kFxBarCellLimit), top,
           top + kFxBarHeight);
  }
  Put(card_.display, {r.right - share - 4, r.top + 28, r.right - 4, r.bottom - kInset});
  return area;
}

// Places no display or meter; cards that have one add it afterwards. In an 800 px slot five knobs
// stop at 110 px each and end at 556, which leaves the space to their right free.
CardPlacer::Area CardPlacer::WideSkeleton(std::span<const ParamId> knobs, std::span<const ParamId> bar) {
  const ui::Rect& r = slot_;
  Put(card_.panel, r);
  const Area area{r.left + kInset, r.top + kTitleBand,
                  r.bottom - (r.top + kTitleBand) - kInset - (bar.empty() ? 0 : 26), r.Width() - 12, r.right};
  KnobRow(knobs, area.left, Columns(area.width, static_cast<float>(knobs.size())), area.top, area.top + area.height);
  if (!bar.empty()) {
    const float top = area.top + area.height + 4;
    BarRow(bar, area.left, Columns(area.width, static_cast<float>(bar.size()), kFxBarCellLimit), top,
           top + kFxBarHeight);
  }
  return area;
}

void LayoutGranularCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kGranMix,    kGranDensity, kGranSize,    kGranPitch,   kGranSpread, kGranPos,
                                       kGranJitter, kGranStretch, kGranWLfoHz,  kGranWLfoDep, kGranLpHz,   kGranSpray,
                                       kGranScrub,  kGranShimmer, kGranTexture, kGranReverse};
  static constexpr ParamId kBar[] = {kGranFreeze, kGranPq, kGranSpawn, kGranShape};
  // Its bar row stands under the knobs as on the other cards, so the knobs leave room for it.
  const auto area = placer.Skeleton({}, {}, 0, true);
  placer.KnobGrid(kKnobs, 8, area.left, Columns(area.width, 8), area.top, (area.height - 2) / 2);
  // The 4 px gap and the 22 px height must add up to the 26 px that `barBelow` reserved.
  const float top = area.top + area.height + 4;
  placer.BarRow(kBar, area.left, Columns(area.width, 4, kFxBarCellLimit), top, top + kFxBarHeight);
}

// Three knob rows and a bar do not fit the common skeleton, so the places are worked out from the
// slot. The knobs end 108 px before the right edge, where the column of displays stands.
void LayoutCompressorCard(CardPlacer& placer) {
  static constexpr ParamId kRow1[] = {kSacredComp, kCompThreshold, kCompAttack,    kCompRelease,  kCompKnee,
                                      kCompScHp,   kCompMakeup,    kCompLookahead, kCompUpwardCap};
  static constexpr ParamId kRow2[] = {kCompXoverLo,    kCompXoverHi, kCompLowGain,  kCompMidGain,   kCompHighGain,
                                      kCompStereoLink, kCompRange,   kCompLoUpThr,  kCompLoUpRatio, kCompMidUpThr,
                                      kCompMidUpRatio, kCompHiUpThr, kCompHiUpRatio};
  // One band after the other; the fifth cell of each is the band's state switch.
  static constexpr ParamId kRow3[] = {kCompLoThresh,  kCompLoRatio,  kCompLoAtk,  kCompLoRel,  kCompLowState,
                                      kCompMidThresh, kCompMidRatio, kCompMidAtk, kCompMidRel, kCompMidState,
                                      kCompHiThresh,  kCompHiRatio,  kCompHiAtk,  kCompHiRel,  kCompHighState};
  static constexpr ParamId kBar[] = {kCompMultiband, kCompDetect, kCompAutoMakeup, kCompTopology, kCompSacred,
                                     kCompVintage,   kCompRatio,  kCompMode,       kCompAutoRel};
  const ui::Rect& s = placer.Slot();
  placer.Put(placer.Card().panel, s);
  // The 32 px held back are a 4 px gap and a bar of 28 px, higher than the usual 22. In a slot 300
  // high the rows share 242 px, so the bar runs from 266 to 294, 6 px above the bottom.
  const float x0 = s.left + 6, xr = s.right - 108, y0 = s.top + 20, row = (s.bottom - 6 - y0 - 32) / 3;
  // `rowTop(3)` is the end of the third row, from which the bar is placed. Rows stop 2 px before
  // the next one's top.
  const auto rowTop = [&](int k) { return y0 + static_cast<float>(k) * row; };
  placer.KnobRow(kRow1, x0, Columns(xr - x0, 9), rowTop(0), rowTop(1) - 2);
  placer.KnobRow(kRow2, x0, Columns(xr - x0, 13), rowTop(1), rowTop(2) - 2);
  const float column = Columns(xr - x0, 15), centre = (rowTop(2) + rowTop(3) - 2) / 2;
  for (size_t i = 0; i < std::size(kRow3); ++i) {
    const float x = x0 + static_cast<float>(i) * column;
    // Indices 4, 9 and 14 are the state switches. They are 22 px high and centred on the knob row,
    // instead of taking a knob's box.
    if (i % 5 == 4)
      placer.Put(kRow3[i], {x + 3, centre - 11, x + column - 3, centre + 11});
    else
      placer.PutKnob(kRow3[i], {x, rowTop(2), x + column, rowTop(3) - 2});
  }
  const float barTop = rowTop(3) + 4;
  placer.BarRow(kBar, x0, Columns(xr - x0, 9, kFxBarCellLimit), barTop, barTop + 28);
  // The whole reduction with its trace beside the bands' meters, the spectrum below both.
  const float t = s.top + 28, split = t + 0.58f * (s.bottom - 6 - t);
  const FxCard& card = placer.Card();
  placer.Put(card.more.empty() ? nullptr : card.more[0], {s.right - 102, t, s.right - 70, split});
  // Without an extra display the meter starts further left and grows from 62 to 98 px, the width
  // of the spectrum below it.
  placer.Put(card.meter, {card.more.empty() ? s.right - 102 : s.right - 66, t, s.right - 4, split});
  placer.Put(placer.Card().display, {s.right - 102, split + 4, s.right - 4, s.bottom - 6});
}

// Passing the bar to `Skeleton` reserves its height, but also places the choosers across the full
// width. The `BarRow` call at the end hands them over again in narrower cells, to make room for
// the impulse buttons, and so must come after it.
void LayoutReverbCard(CardPlacer& placer) {
  static constexpr ParamId kRow1[] = {kFibReverb,  kRevSize,      kRevRoom,   kRevDamp,    kRevPreDelay, kRevWidth,
                                      kRevShimmer, kShimmerPitch, kReverbMod, kRevModRate, kRevLowDecay, kRevMidGain};
  static constexpr ParamId kRow2[] = {kRevHighDecay, kRevPreLowCut, kRevPreHighCut, kRevPostTilt,
                                      kRevDuck,      kRevDuckThr,   kRevDampLo,     kRevDiffusion,
                                      kRevGate,      kRevGateThr,   kRevGateMs};
  static constexpr ParamId kBar[] = {kRevSacred, kReverbHold, kRevAlgorithm, kRevReverse, kRevMatrix};
  const ui::Rect& s = placer.Slot();
  const auto area = placer.Skeleton({}, kBar);
  const float row = (area.height - 2) / 2, x0 = area.left, y0 = area.top;
  placer.KnobRow(kRow1, x0, Columns(area.width, 12), y0, y0 + row);
  // The 96 px held back are for the mix knob after the eleven columns. In an 800 px slot the
  // columns come to about 43.5 px, `x1` to 488, and the mix gets the cell from 488 to 582.
  const float c2 = Columns(area.width - 96, 11);
  placer.KnobRow(kRow2, x0, c2, y0 + row + 2, y0 + 2 * row + 2);
  // The impulse response's mix and its buttons take the end of the second row.
  const float x1 = x0 + 11 * c2 + 4;
  placer.Put(kRevIrMix, ui::Rect{x1, y0 + row + 2, area.right - 4, y0 + 2 * row + 2}.Centred(64, 70));
  // The two buttons split the stretch from 100 px left of `x1` to the area's end, with 4 px
  // between them. With `x1` at 488, that is 388 to 483 and 487 to 582.
  const float middle = (x1 - 100 + area.right - 4) / 2;
  placer.Put(placer.Card().loadIr, {x1 - 100, s.bottom - 26, middle - 2, s.bottom - 6});
  placer.Put(placer.Card().clearIr, {middle + 2, s.bottom - 26, area.right - 4, s.bottom - 6});
  // The cells end 4 px before the first button: 488 - 104 - 6 leaves 378 px, or 75.6 for each of
  // the five choosers. The vertical place is the one `Skeleton` uses.
  placer.BarRow(kBar, x0, Columns(x1 - 104 - x0, 5, kFxBarCellLimit), s.bottom - 28, s.bottom - 6);
}

void LayoutDelayCard(CardPlacer& placer) {
  static constexpr ParamId kRow1[] = {kPiDelay, kDelayTime, kDelayFeedback, kDelayDamp, kDelayDrive, kDelayFlutter};
  static constexpr ParamId kRow2[] = {kDelDiffusion, kDelCrossFb, kDelHaas,      kDelDuck,
                                      kDelayTimeR,   kDelPhiMod,  kDelFibLattice};
  static constexpr ParamId kBar[] = {kDelaySync,  kDelayPingPong, kDelayFilter, kDelaySacred,
                                     kDelReverse, kDelayHold,     kDelayRMode};
  const auto area = placer.Skeleton({}, kBar);
  const float row = (area.height - 2) / 2;
  // The delay's knobs take the whole width of their cells.
  const float c1 = Columns(area.width, 6), c2 = Columns(area.width, 7);
  // In an 800 px slot the cells are about 95.7 and 82 px wide, so the boxes grow past the usual
  // 72. `PutKnob` still insets them, and the two rows do not line up, having six and seven
  // columns.
  placer.KnobRow(kRow1, area.left, c1, area.top, area.top + row, std::max(kFxKnobBoxWidth, c1));
  placer.KnobRow(kRow2, area.left, c2, area.top + row + 2, area.top + 2 * row + 2, std::max(kFxKnobBoxWidth, c2));
}

void LayoutChorusCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kChorusMix,    kChorusRate,   kChorusDepth, kChorusFeedback, kChorusBrilliance,
                                       kChorusVoices, kChorusSpread, kChorusBbd,   kChorusStereo,   kChoTzf,
                                       kChoWidth,     kChoWow,       kChoFlutter,  kChoTone,        kChorusDelay};
  static constexpr ParamId kBar[] = {kChorusSacred, kChorusEnsemble, kChoLfoShape, kChoSync};
  const auto area = placer.Skeleton({}, kBar);
  // Fifteen knobs leave the last cell of the second row empty.
  placer.KnobGrid(kKnobs, 8, area.left, Columns(area.width, 8), area.top, (area.height - 2) / 2);
}

void LayoutFlangerCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kFlangerMix,    kFlangerRate,   kFlangerDepth, kFlangerFb,
                                       kFlangerBarber, kFlangerStereo, kFlangerCenter};
  static constexpr ParamId kBar[] = {kFlangerSacred, kFlangerTzf, kFlgSync, kFlgLfoShape};
  const auto area = placer.Skeleton({}, kBar);
  // Left to itself, `Skeleton` would break seven knobs into two rows; placing them here keeps one
  // row of the full height.
  placer.KnobRow(kKnobs, area.left, Columns(area.width, 7), area.top, area.top + area.height);
}

// Works from the slot, since it needs two knob rows with switches among them, two bars and a right
// column of 184 px for the displays and the meter.
void LayoutDistortionCard(CardPlacer& placer) {
  static constexpr ParamId kRow1Left[] = {kDistMix, kTeslaDist, kDistTone, kDistBias};
  static constexpr ParamId kRow1Right[] = {kDistFCutoff, kDistFRes, kDistFBlend};
  static constexpr ParamId kRow2[] = {kDistXLo,     kDistXHi,   kDistLoDrive, kDistMidDrive,
                                      kDistHiDrive, kDistLoMix, kDistMidMix,  kDistHiMix};
  static constexpr ParamId kBar1[] = {kDistType, kDistSacred, kDistOs, kDistMode, kDistAutoGain};
  static constexpr ParamId kBar2[] = {kDistSafePeak, kDistLoType, kDistMidType, kDistHiType};
  const ui::Rect& s = placer.Slot();
  placer.Put(placer.Card().panel, s);
  // The 52 px held back are a 4 px gap, two bars of 22 px with 2 px between them, and 2 px to
  // spare.
  const float x0 = s.left + 6, xr = s.right - 184, y0 = s.top + 20, h = s.bottom - 6 - y0 - 52, half = h / 2;
  // Eight columns: four knobs, the pair of filter switches, then three knobs.
  const float q = Columns(xr - x0, 8);
  placer.KnobRow(kRow1Left, x0, q, y0, y0 + half - 2);
  // The filter's type and its place before or after the shaper share the fifth column.
  const float filterLeft = x0 + 4 * q, filterRight = filterLeft + q, quarter = (half - 2) / 2;
  placer.PutPill(kDistFilter, {filterLeft, y0, filterRight, y0 + quarter});
  placer.PutPill(kDistFPre, {filterLeft, y0 + quarter, filterRight, y0 + half - 2});
  placer.KnobRow(kRow1Right, x0 + 5 * q, q, y0, y0 + half - 2);
  // The second row counts in tenths, and its switch and eight knobs fill nine of them. With 610 px
  // to share, its cells are 61 px against 76.25 in the row above.
  const float q2 = Columns(xr - x0, 10);
  placer.PutPill(kDistMbMode, {x0, y0 + half, x0 + q2, y0 + h - 2});
  placer.KnobRow(kRow2, x0 + q2, q2, y0 + half, y0 + h - 2);
  const float y1 = y0 + h + 4;
  placer.BarRow(kBar1, x0, Columns(xr - x0, 5, kFxBarCellLimit), y1, y1 + kFxBarHeight);
  placer.BarRow(kBar2, x0, Columns(xr - x0, 4, kFxBarCellLimit), y1 + 24, y1 + 46);
  // The shaper's curve, the filter's response and the spectrum in thirds; the bands' meters beside them.
  const float t = s.top + 28, b = s.bottom - 6, d = (b - t) / 3;
  const FxCard& card = placer.Card();
  placer.Put(card.display, {s.right - 179, t, s.right - 89, t + d - 2});
  // The size has to be tested before indexing, as `Put` can only skip a null pointer. With fewer
  // than two extra displays, the lower two thirds stay empty.
  if (card.more.size() >= 2) {
    placer.Put(card.more[0], {s.right - 179, t + d + 2, s.right - 89, t + 2 * d - 2});
    placer.Put(card.more[1], {s.right - 179, t + 2 * d + 2, s.right - 89, b});
  }
  placer.Put(card.meter, {s.right - 84, t, s.right - 6, b});
}

void LayoutBitcrusherCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kCrushMix,  kCrushSr,     kBitCrush, kCrushDrive, kCrushDither, kCrushFilterHz,
                                       kCrushTilt, kCrushStereo, kCrushDc,  kCrushAsym,  kCrushNs};
  static constexpr ParamId kBar[] = {kCrushSacred, kCrushFiltType, kCrushHold, kCrushAa};
  // More than four knobs, so the eleven stand in rows of six and five.
  placer.Skeleton(kKnobs, kBar);
}

void LayoutRingModCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kRingMix, kRingFreq, kRingHpHz, kRingStereo90, kRingEnv, kRingSub, kRingBell};
  static constexpr ParamId kBar[] = {kRingSacred, kRingShape, kRingShifter};
  // The 1 keeps the seven knobs in one row, where the default would make two.
  placer.Skeleton(kKnobs, kBar, 1);
}

void LayoutPhaserCard(CardPlacer& placer) {
  // The jitter, which wanders the rates of the phaser, flanger and chorus alike, stands beside the phaser's "3D".
  static constexpr ParamId kKnobs[] = {kPhaserMix,    kPhaserRate,   kPhaserDepth, kPhaserFb,
                                       kPhaserCenter, kPhaserStereo, kPhaser3D,    kReservedExVintageJitter,
                                       kPhsDrive,     kPhsManual,    kPhsWetPan,   kPhsHpHz,
                                       kPhsMS};
  static constexpr ParamId kBar[] = {kPhaserStages, kPhaserSacred, kPhsLfoShape, kPhsSync};
  static constexpr ParamId kRotary[] = {kRotaryMix, kRotaryLoX, kRotaryHiX, kRotaryWidth, kRotaryDoppler};
  static constexpr ParamId kBands[] = {kRotaryLoRate,  kRotaryLoDepth,  kRotaryLoDelay,  kRotaryLoLevel,
                                       kRotaryMidRate, kRotaryMidDepth, kRotaryMidDelay, kRotaryMidLevel,
                                       kRotaryHiRate,  kRotaryHiDepth,  kRotaryHiDelay,  kRotaryHiLevel};
  static constexpr ParamId kShapes[] = {kRotaryLoShape, kRotaryMidShape, kRotaryHiShape};
  constexpr float kPhaserHeight = 130;
  const ui::Rect s = placer.Slot();
  // The phaser takes the top of the card and the rotary speaker the rest; one frame spans both.
  placer.Within({s.left, s.top, s.right, s.top + kPhaserHeight}).Skeleton(kKnobs, kBar, 1);
  // `Skeleton` has just handed over the panel at the height of the phaser alone, so the call for
  // the whole slot has to follow it.
  placer.Put(placer.Card().panel, s);
  // Everything of the rotary stands at fixed distances from the slot's top and does not shrink
  // with its height. The last row, the shapes, ends 360 px down, so the card needs at least that
  // much.
  const float u = s.left + 6, v = Columns(s.Width() - 12, 12), top = s.top + 144;
  placer.Put(placer.Card().heading, {u + 2, s.top + 126, u + 160, s.top + 142});
  placer.KnobRow(kRotary, u, v, top + 15, top + 93);
  placer.Put(placer.Card().more.empty() ? nullptr : placer.Card().more[0],
             {u + 5 * v + 10, top + 2, s.right - 8, top + 106});
  const float bandsTop = top + 112;
  placer.KnobRow(kBands, u, v, bandsTop, bandsTop + 78);
  // A shape chooser belongs to four knob columns and stays 4 px inside them at each side, up to
  // the 170 px limit.
  const float width = std::min(kFxBarCellLimit, 4 * v - 8);
  for (size_t band = 0; band < std::size(kShapes); ++band) {
    // The middle of a band's four columns: for band 1, which takes columns 4 to 7, it is 6 columns
    // from the left.
    const float centre = u + (4 * static_cast<float>(band) + 2) * v;
    placer.Put(kShapes[band], {centre - width / 2, bandsTop + 82, centre + width / 2, bandsTop + 104});
  }
}

void LayoutTransientCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kTransientMix, kTransientAttack, kTransientSustain, kTransientSpeed,
                                       kTransientOutput};
  static constexpr ParamId kBar[] = {kTransientLink};
  placer.WideSkeleton(kKnobs, kBar);
}

void LayoutAutoWahCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kWahMix, kWahSensitivity, kWahFrequency, kWahResonance, kWahAttack, kWahRelease};
  static constexpr ParamId kBar[] = {kWahType, kWahDirection, kWahSacred};
  placer.WideSkeleton(kKnobs, kBar);
}

void LayoutGateCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kGateMix,  kGateThreshold, kGateRange,     kGateAttack,
                                       kGateHold, kGateRelease,   kGateScHighPass};
  static constexpr ParamId kBar[] = {kGateDetect};
  placer.WideSkeleton(kKnobs, kBar);
  // The gain reduction stands right of the knobs while there is room for it.
  const ui::Rect& s = placer.Slot();
  // Repeats the column width of `WideSkeleton` to find where the knobs end, so the 7 must match
  // the number of knobs.
  const float column = Columns(s.Width() - 12, 7), x = s.left + 6 + 7 * column + 8;
  const ui::Rect meter{x, s.top + 22, std::min(x + 24, s.right - 8), s.bottom - 38};
  // In an 800 px slot the knobs end at 776 and the meter gets 784 to 792, 8 px wide. In one of 790
  // the right edge falls before the left, the width is negative and the meter is not placed.
  if (meter.Width() >= 6 && meter.Height() >= 20) placer.Put(placer.Card().meter, meter);
}

void LayoutFilterCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kFilterFxMix, kFilterFxCutoff, kFilterFxResonance, kFilterFxDrive};
  static constexpr ParamId kBar[] = {kFilterFxType};
  placer.WideSkeleton(kKnobs, kBar);
  // Its response, where the other cards show theirs.
  const ui::Rect& s = placer.Slot();
  // `WideSkeleton` has no display column, so this repeats the rectangle of `Skeleton`. In an 800
  // px slot the four knobs end at 446 and the display starts at 588.
  const float share = kDisplayShare * s.Width();
  placer.Put(placer.Card().display, {s.right - share - 4, s.top + 28, s.right - 4, s.bottom - 6});
}

void LayoutTremoloCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kTremoloMix, kTremoloRate, kTremoloDepth, kTremoloStereo, kTremoloVibrato};
  static constexpr ParamId kBar[] = {kTremoloShape, kTremoloSync, kTremoloRetrig};
  placer.WideSkeleton(kKnobs, kBar);
}

// The graph stretches with the slot, while the column at the right is 150 px wide and its controls
// keep fixed distances from the top. The lowest ends 256 px down, which the slot has to allow for.
void LayoutEqCard(CardPlacer& placer) {
  const ui::Rect& s = placer.Slot();
  const FxCard& card = placer.Card();
  placer.Put(card.panel, s);
  const float l = s.left, t = s.top, r = s.right, b = s.bottom;
  placer.Put(card.display, {l + 4, t + 18, r - 158, b - 32});
  // The selected band's settings over the display's top.
  placer.Put(card.compare, {l + 8, t + 21, l + 50, t + 35});
  placer.Put(card.bandCaption, {l + 58, t + 20, l + 104, t + 38});
  // They show whichever band is selected, so they are found by their place in a band.
  placer.Put(card.FindBandChooser(kEqB0Type), {l + 106, t + 20, l + 168, t + 38});
  placer.Put(card.FindBandChooser(kEqB0Slope), {l + 172, t + 20, l + 228, t + 38});
  placer.Put(card.FindBandChooser(kEqB0Ms), {l + 232, t + 20, l + 294, t + 38});
  placer.PutKnob(kEqTilt, {r - 150, t + 42, r, t + 118});
  placer.PutKnob(kEqPivot, {r - 150, t + 122, r, t + 198});
  placer.Put(kEqAutoGain, {r - 146, t + 206, r - 4, t + 228});
  placer.Put(kEqPhase, {r - 146, t + 234, r - 4, t + 256});
  // An eighth of the graph's width, so that the row of band switches spans exactly what the graph
  // above it spans. In an 800 px slot that is 638 / 8 = 79.75.
  const float width = (r - 158 - (l + 4)) / kFxEqBands;
  for (int band = 0; band < kFxEqBands; ++band) {
    const float x = l + 4 + static_cast<float>(band) * width;
    // The switches are bound to their own bands for good, so an exact parameter finds them: band 3
    // uses the one 21 after the first.
    placer.Put(FxEqBandParam(band, kEqB0On), {x + 3, b - 28, x + width - 3, b - 6});
  }
}

void LayoutMasterCard(CardPlacer& placer) {
  static constexpr ParamId kKnobs[] = {kLimMix,      kLimCeiling, kLimRelease,    kLimLookahead,   kStToolMix,
                                       kStToolWidth, kStToolMid,  kStToolBalance, kStToolBassMono, kVolume};
  placer.WideSkeleton(kKnobs, {});
  const ui::Rect& m = placer.Slot();
  // The 10 is the number of knobs above and must follow it.
  const float column = Columns(m.Width() - 12, 10), x = m.left + 6 + 10 * column + 10;
  const ui::Rect meter{x, m.top + 20, std::min(x + 230, m.right - 10), m.bottom - 8};
  // The meter takes up to 230 px, and below 150 it is left out. As the knobs grow to 1100 px
  // first, it appears once the slot is 1276 px wide; at 1300 it runs from 1116 to 1290.
  if (meter.Width() >= 150 && meter.Height() >= 50) placer.Put(placer.Card().meter, meter);
}

}  // namespace editor
