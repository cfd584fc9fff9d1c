/*
 * Prints, as a row of short texts, the parameters of a table that are modulated or away from their
 * default. Tick hashes the inputs with Key and, when the hash differs, has TakeCells rebuild the
 * texts; a repaint is asked for only if those differ too. Draw reads nothing but the stored cells,
 * so any new input must go into both Key and Cells to reach the screen. The held offsets in
 * offsets_ are matched to table rows by position.
 */
#include "editor/modsources/live_value_strip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

constexpr LiveParamRow kOsc1[] = {
    {kOsc1Level, "Lvl"},   {kOsc1Semi, "Pit"},     {kOsc1Pitch12, "P12"},      {kOsc1Fine, "Fin"},
    {kOsc1WtPos, "WtP"},   {kOsc1ShapeAmt, "Shp"}, {kOsc1SpecMorphAmt, "Mrp"}, {kOsc1Warp1Amt, "W1"},
    {kOsc1Warp2Amt, "W2"}, {kOsc1Warp3Amt, "W3"},  {kFmDepth, "F>2"},          {kFm1To3, "F>3"},
    {kRingMod, "Rx2"},     {kRm1x3, "Rx3"},        {kOsc1Feedback, "Fb"},      {kOsc1Sub, "Sub"},
    {kOsc1SubFine, "SbF"}, {kOsc1Pan, "Pan"},      {kUnison, "Uni"},           {kO1UniDet, "Det"},
    {kO1UniWidth, "Wid"},  {kO1UniDrft, "Drf"},    {kO1UniJit, "Jit"},         {kOsc1Phase, "Phs"},
};
constexpr LiveParamRow kOsc2[] = {
    {kOsc2Level, "Lvl"},   {kOsc2Semi, "Pit"},     {kOsc2Pitch12, "P12"},      {kOsc2Fine, "Fin"},
    {kOsc2WtPos, "WtP"},   {kOsc2ShapeAmt, "Shp"}, {kOsc2SpecMorphAmt, "Mrp"}, {kOsc2Warp1Amt, "W1"},
    {kOsc2Warp2Amt, "W2"}, {kOsc2Warp3Amt, "W3"},  {kFm2To1, "F>1"},           {kFm2To3, "F>3"},
    {kRm2x3, "Rx3"},       {kOsc2Feedback, "Fb"},  {kOsc2Sub, "Sub"},          {kOsc2SubFine, "SbF"},
    {kOsc2Pan, "Pan"},     {kOsc2Unison, "Uni"},   {kO2UniDet, "Det"},         {kO2UniWidth, "Wid"},
    {kO2UniDrft, "Drf"},   {kO2UniJit, "Jit"},     {kOsc2Phase, "Phs"},
};
constexpr LiveParamRow kOsc3[] = {
    {kOsc3Level, "Lvl"},   {kOsc3Semi, "Pit"},     {kOsc3Pitch12, "P12"},      {kOsc3Fine, "Fin"},
    {kOsc3WtPos, "WtP"},   {kOsc3ShapeAmt, "Shp"}, {kOsc3SpecMorphAmt, "Mrp"}, {kOsc3Warp1Amt, "W1"},
    {kOsc3Warp2Amt, "W2"}, {kOsc3Warp3Amt, "W3"},  {kFm3To1, "F>1"},           {kFm3To2, "F>2"},
    {kOsc3Feedback, "Fb"}, {kOsc3Sub, "Sub"},      {kOsc3SubFine, "SbF"},      {kOsc3Pan, "Pan"},
    {kOsc3Unison, "Uni"},  {kO3UniDet, "Det"},     {kO3UniWidth, "Wid"},       {kO3UniDrft, "Drf"},
    {kO3UniJit, "Jit"},    {kOsc3Phase, "Phs"},
};

constexpr float kModulatedDepth = 1e-4f;  ///< of all routes into a destination, below which it is not modulated
constexpr float kOffsetStep = 0.0015f;    ///< the least change of an offset that the strip shows
constexpr int kHighestDest = 788;
constexpr float kMinWidth = 60, kMinHeight = 6;

bool IsLevel(int param) {
  return std::find(kOscIds.level.begin(), kOscIds.level.end(), static_cast<ParamId>(param)) != kOscIds.level.end();
}

// Multiplying after the exclusive-or makes the result depend on order, so two parameters that swap
// values still change the hash.
uint32_t Mix(uint32_t hash, int32_t value) { return (hash ^ static_cast<uint32_t>(value)) * 16777619u; }

/// Every bit of the value: a change of any size may change the text it prints, or whether it counts as modulated.
uint32_t Mix(uint32_t hash, double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  return Mix(Mix(hash, static_cast<int32_t>(bits & 0xffffffffu)), static_cast<int32_t>(bits >> 32));
}

}  // namespace

// An index other than 1 or 2 gives the first table. The spans view constant arrays that last as
// long as the program, so callers may keep them.
std::span<const LiveParamRow> OscLiveParamTable(int osc) {
  if (osc == 1) return kOsc2;
  if (osc == 2) return kOsc3;
  return kOsc1;
}

LiveValueStrip::LiveValueStrip(EditorContext& context, const ui::Rect& bounds, int osc)
    : LiveValueStrip(context, bounds, OscLiveParamTable(osc)) {}

// table_ views the caller's rows without copying them, so the array must stay alive until the
// widget goes or SetTable replaces it.
LiveValueStrip::LiveValueStrip(EditorContext& context, const ui::Rect& bounds, std::span<const LiveParamRow> table)
    : Widget(context, bounds), table_(table) {
  SetIgnoresMouse(true);
}

void LiveValueStrip::SetTable(std::span<const LiveParamRow> table) {
  // Compares address and length, not contents, so passing the same table again keeps the held
  // offsets and costs no rebuild.
  if (table.data() == table_.data() && table.size() == table_.size()) return;
  table_ = table;
  // Cleared before TakeCells, as the offsets belong to row positions: the new rows would otherwise
  // start from values held for the old ones. Resetting the key makes the next Tick look afresh.
  offsets_ = {};
  key_ = 0;
  TakeCells();
  SetDirty();
}

// Rebuilds the cells and says whether anything visible changed, the overflow count included. The
// caller decides on the repaint.
bool LiveValueStrip::TakeCells() {
  int extra = 0;
  std::vector<Cell> cells = Cells(&extra);
  if (cells == shown_ && extra == shownExtra_) return false;
  shown_ = std::move(cells);
  shownExtra_ = extra;
  return true;
}

void LiveValueStrip::OnVisibilityChanged(bool visible) {
  // Shown again, with the present: a window that shows its page from a picture kept of it draws only what asks.
  if (visible && TakeCells()) SetDirty();
}

// Without a ParamEdits link every parameter reads as its default, so none counts as moved.
double LiveValueStrip::ParamValue(int param) const {
  if (const ParamEdits* params = Context().Links().params) return params->Normalized(static_cast<ParamId>(param));
  return Context().Params().ToNormalized(param, Context().Params().GetRange(param).defaultValue);
}

LiveValueStrip::State LiveValueStrip::StateOf(int param) const {
  const int dest = Context().Live().ModDestFor(param);
  // A destination outside 1..kHighestDest means no modulation, and the range test comes first so
  // that Modulation is not asked about it.
  const bool modulated = dest >= 1 && dest <= kHighestDest && Context().Live().Modulation(dest).depth > kModulatedDepth;
  const ParamFacts::Range range = Context().Params().GetRange(param);
  const double span = range.max - range.min;
  const double plain = Context().Params().ToPlain(param, ParamValue(param));
  // The threshold is a ten-thousandth of the range, so rounding in the conversion does not count
  // as a move: a range of -24..24 needs more than 0.0048. An empty range would make it 0, hence
  // the fixed value.
  const bool moved = std::abs(plain - range.defaultValue) > (span == 0 ? 1e-6 : span * 1e-4);
  return {modulated || moved, modulated};
}

// The normalized value with modulation added, for the text. Although const, it updates offsets_,
// so the result depends on earlier calls for the same row.
double LiveValueStrip::ShownNormalized(size_t entry, int param) const {
  double n = ParamValue(param);
  const int dest = Context().Live().ModDestFor(param);
  if (dest < 1 || dest > kHighestDest || Context().Live().Modulation(dest).depth <= kModulatedDepth) return n;
  const float offset = Context().Live().Modulation(dest).offset;
  if (entry < offsets_.size()) {
    // A jitter of the offset would make the text flicker.
    if (std::abs(offset - offsets_[entry]) >= kOffsetStep) offsets_[entry] = offset;
  }
  const double o = entry < offsets_.size() ? offsets_[entry] : offset;
  if (IsLevel(param)) {
    // For a level the offset is added to the square root and the sum squared: 0.25 with offset 0.1
    // becomes 0.6 * 0.6 = 0.36, not 0.35. The inner max keeps the root from a negative argument.
    const double root = std::clamp(std::sqrt(std::max(n, 0.0)) + o, 0.0, 1.0);
    return root * root;
  }
  return std::clamp(n + o, 0.0, 1.0);
}

std::vector<LiveValueStrip::Cell> LiveValueStrip::Cells(int* extra) const {
  std::vector<Cell> cells;
  int more = 0;
  for (size_t i = 0; i < table_.size(); ++i) {
    const LiveParamRow& row = table_[i];
    if (!Context().Params().Exists(row.param)) continue;
    const State state = StateOf(row.param);
    if (!state.live) continue;
    // Goes on through the table once full, because the remaining live rows still have to be
    // counted for the "+n" cell.
    if (static_cast<int>(cells.size()) >= kMaxShown) {
      ++more;
      continue;
    }
    // Passes the row's place in the table, not the cell's, so a held offset stays with its
    // parameter as other cells come and go.
    const double plain = Context().Params().ToPlain(row.param, ShownNormalized(i, row.param));
    std::string text = Context().Params().DisplayText(row.param, plain);
    if (const std::string unit = Context().Params().Unit(row.param); !unit.empty()) text += " " + unit;
    cells.push_back({std::string(row.label) + " " + text, state.modulated});
  }
  if (extra) *extra = more;
  return cells;
}

// Covers the same rows as Cells, but with the live offsets instead of the held ones. Jitter
// therefore changes the key and costs a rebuild, yet the texts come out equal and nothing is
// repainted.
uint32_t LiveValueStrip::Key() const {
  uint32_t h = 0x811c9dc5u;
  for (const LiveParamRow& row : table_) {
    if (!Context().Params().Exists(row.param)) continue;
    h = Mix(h, ParamValue(row.param));
    const int dest = Context().Live().ModDestFor(row.param);
    if (dest < 1 || dest > kHighestDest) continue;
    const ModReadout m = Context().Live().Modulation(dest);
    h = Mix(Mix(h, static_cast<double>(m.offset)), static_cast<double>(m.depth));
  }
  return h;
}

void LiveValueStrip::Tick() {
  if (!IsVisible()) return;
  if (const uint32_t key = Key(); key != key_) {
    // Stored even when the cells turn out the same, so that the same inputs are not rebuilt on
    // every tick.
    key_ = key;
    if (TakeCells()) SetDirty();
  }
}

void LiveValueStrip::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  if (r.Width() < kMinWidth || r.Height() < kMinHeight) return;
  const std::vector<Cell>& cells = shown_;
  const int extra = shownExtra_;
  // Leaves before the background is painted, so a strip with nothing to show is invisible. It also
  // keeps the division below from a zero count.
  if (cells.empty()) return;
  canvas.FillRoundRect(r, 3, ui::Argb(205, 6, 8, 12));
  // The overflow count takes a column of its own: five cells and a "+n" share the width in sixths.
  const float width = r.Width() / static_cast<float>(cells.size() + (extra > 0 ? 1 : 0));
  for (size_t j = 0; j < cells.size(); ++j) {
    const float left = r.left + static_cast<float>(j) * width;
    canvas.Text(cells[j].text, {left, r.top, left + width, r.bottom},
                {.size = 8.5f, .color = cells[j].modulated ? ui::Rgb(255, 255, 255) : ui::Argb(190, 155, 170, 185)});
  }
  if (extra > 0)
    canvas.Text("+" + std::to_string(extra),
                {r.left + static_cast<float>(cells.size()) * width, r.top, r.right, r.bottom},
                {.size = 8.5f, .color = ui::Argb(190, 150, 165, 180)});
}

}  // namespace editor
