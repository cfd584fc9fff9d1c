/*
 * Shows the sixteen unison copies of one oscillator as bars of one attribute and lets the pointer
 * or a menu tool redraw them. Refresh pulls the shown values from the parameters and the matrix
 * store and sums them up in a hash, which Tick compares to decide on a repaint. Edits run the
 * other way: the custom table is read whole, one column is changed, the table is written back and
 * Refresh follows. A drag writes on its moves and records its undo step on release, while a tool
 * records one step at its end.
 */
#include "editor/oscillator/unison_editor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>

#include "dsp/unison_pattern.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/unison_spread_view.h"
#include "model/params/param_families.h"
#include "plugin/session/matrix_store.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

// Indexed by Attribute, so the order must stay cents, pan, level.
constexpr ui::Color kAttributeColours[] = {ui::Rgba(110, 220, 255, 255), ui::Rgba(255, 200, 100, 255),
                                           ui::Rgba(130, 240, 200, 255)};

/// An even spread from -1 to 1 for detune and pan, full level.
float DefaultValue(int i, UnisonEditor::Attribute attribute) {
  // Copy 0 gives -1 and copy 15 gives 1; copy 5 gives (5/15 - 0.5) * 2, about -0.33. With an even
  // number of copies none stands at 0.
  return attribute == UnisonEditor::kLevel ? 1.0f : (static_cast<float>(i) / 15 - 0.5f) * 2;
}

// The reference points into the caller's own table: a change reaches the store only once that
// table is handed back with SetCustomUnison.
std::array<float, UnisonEditor::kBars>& Column(kvnode::CustomUnisonTable& table, UnisonEditor::Attribute attribute) {
  return attribute == UnisonEditor::kCents ? table.pitch : attribute == UnisonEditor::kPan ? table.pan : table.gain;
}

// The multiplication after each value makes the order count, so two copies that swap their values
// still change the hash.
uint64_t Fold(uint64_t hash, double value) {
  constexpr uint64_t kPrime = 1099511628211ull;
  return (hash ^ std::bit_cast<uint32_t>(static_cast<float>(value))) * kPrime;
}

/// Shared by every unison editor of the process, so that two of them go on with one random sequence. Editor thread.
uint32_t randomState = 0x12345678u;

/// A tool's result of 0..1 as a value of the attribute: level as it is, detune and pan spread to -1..1.
float FromShare(float share, UnisonEditor::Attribute attribute) {
  return attribute == UnisonEditor::kLevel ? share : 2 * share - 1;
}

}  // namespace

namespace unison_tools {

// Reads from a copy, or each voice would take in a left neighbour that is already smoothed.
// Neighbours of 0 around a 1 turn it into (0 + 2 + 0) / 4 = 0.5.
void Smooth(UnisonValues& v) {
  const UnisonValues before = v;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) v[i] = (before[i - 1] + 2 * before[i] + before[i + 1]) / 4;
}

// The lower half is the source and is not written: voice 0 goes to voice 15, voice 7 to voice 8.
// Negated, -0.4 at voice 0 becomes 0.4 at voice 15.
void Mirror(UnisonValues& v, bool negate) {
  for (std::size_t i = 0; i < v.size() / 2; ++i) v[v.size() - 1 - i] = negate ? -v[i] : v[i];
}

void Reverse(UnisonValues& v) { std::ranges::reverse(v); }

// Neighbours end up apart by half of both their weights, then the row is stretched to fill 0..1.
// Sixteen equal weights have centres at (i + 0.5) / 16 and so give shares of i / 15, the same even
// spread as DefaultValue.
UnisonValues SnapToWeights(const UnisonValues& weights) {
  UnisonValues centres{};
  float sum = 0;
  // The floor keeps the sum above zero and lets a weight of zero or less still take a sliver; the
  // loop below must use the same floor for the parts to add up.
  for (const float w : weights) sum += std::max(w, 0.001f);
  float before = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const float w = std::max(weights[i], 0.001f);
    centres[i] = (before + w / 2) / sum;
    before += w;
  }
  UnisonValues shares{};
  const float span = std::max(centres.back() - centres.front(), 1e-6f);
  for (std::size_t i = 0; i < weights.size(); ++i) shares[i] = (centres[i] - centres.front()) / span;
  return shares;
}

// The raw parts jump about (0.618, 0.236, 0.854, ...), so they are sorted to rise with the voice.
// They are not stretched: the lowest is about 0.034 and the highest about 0.944, so detune and pan
// stop short of -1 and 1.
UnisonValues PhiShares() {
  UnisonValues shares{};
  for (std::size_t n = 0; n < shares.size(); ++n) {
    const float x = static_cast<float>(n + 1) * 0.618034f;
    shares[n] = x - std::floor(x);
  }
  std::ranges::sort(shares);
  return shares;
}

// An xorshift step per share. The state must not be 0, which would yield 0 for ever; a start other
// than 0 never gets there. The low 24 bits fit a float exactly, so a share stays below 1.
UnisonValues RandomShares() {
  UnisonValues shares{};
  for (float& share : shares) {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    share = static_cast<float>(randomState & 0xFFFFFFu) / 16777216.0f;
  }
  return shares;
}

// Rounding half down through ceil: 0.3 gives ceil(0.7) / 4 = 0.25, and the tie 0.125 gives ceil(0)
// / 4 = 0.
float Snap(float v, bool level) {
  const float snapped = std::ceil(v * 4 - 0.5f) / 4;
  return level ? std::max(snapped, 0.0f) : snapped;
}

}  // namespace unison_tools

UnisonEditor::UnisonEditor(EditorContext& context, int osc) : Widget(context, {}), osc_(std::clamp(osc, 0, 2)) {
  SetTooltip(
      "Custom Unison Spread \u2014 drag bars to set per-voice cents. RMB: tools + attribute switch (Cents/Pan/Level).");
}

bool UnisonEditor::IsCustom() const {
  const ParamEdits* params = Context().Links().params;
  return params && params->Index(kOscIds.detuneMode[osc_]) == kCustomMode;
}

// Refreshes at once, so that values_ is not drawn on the scale of the attribute shown before.
void UnisonEditor::SetAttribute(Attribute attribute) {
  attribute_ = attribute;
  Refresh();
  SetDirty();
}

void UnisonEditor::Tick() {
  if (IsHidden()) return;
  const uint64_t before = hash_;
  Refresh();
  if (hash_ != before) SetDirty();
}

// Stores the new hash itself, so a Tick after it sees no difference: whoever calls Refresh after
// an edit must also call SetDirty. Without parameters the last values stay.
void UnisonEditor::Refresh() {
  const PageLinks& links = Context().Links();
  const ParamEdits* params = links.params;
  if (!params) return;
  count_ = std::clamp(params->Index(kOscIds.unison[osc_]), 1, kBars);
  detuneCents_ = static_cast<float>(params->Plain(kOscIds.uniDetune[osc_]));
  const UnisonSpread copies = UnisonSpreadOf(links, osc_);
  values_ = attribute_ == kCents ? copies.detune : attribute_ == kPan ? copies.pan : copies.level;
  uint64_t hash = 14695981039346656037ull;
  for (const float value : values_) hash = Fold(hash, value);
  // Beside the values, the count, attribute, mode, dragged bar and size shape the picture. The
  // hovered bar is left out, as the pointer handlers ask for that repaint themselves.
  for (const double value : {double(count_), double(attribute_), double(IsCustom()), double(dragged_),
                             double(Bounds().Width() + 7 * Bounds().Height())})
    hash = Fold(hash, value);
  // The dragged bar's reading is in cents of the detune knob.
  if (dragged_ >= 0 && attribute_ == kCents) hash = Fold(hash, detuneCents_);
  hash_ = hash;
}

// The bars pass draws 16 equal slots across its plot, with a gap at each side of a slot; hits and outlines follow it.
ui::Rect UnisonEditor::BarRect(int bar) const {
  // At a width of 1000 a slot is 964 / 16 = 60.25 wide, and bar 0 runs from about 19.8 to 76.4.
  const ui::Rect b = Bounds();
  const float from = b.left + kPlotLeft * b.Width(), slot = (kPlotRight - kPlotLeft) * b.Width() / kBars;
  const float left = from + static_cast<float>(bar) * slot;
  return {left + kSlotGap * slot, b.top + kPlotTop * b.Height(), left + (1 - kSlotGap) * slot,
          b.top + kPlotBottom * b.Height()};
}

// Counts the whole slot, gaps included, and ignores the height, so a drag finds its bar above or
// below the plot too. At a width of 1000, x = 510 gives 492 / 964 * 16 = 8.2, bar 8.
int UnisonEditor::BarAt(float x) const {
  const ui::Rect b = Bounds();
  const float from = b.left + kPlotLeft * b.Width(), to = b.left + kPlotRight * b.Width();
  if (x < from || x >= to) return -1;
  return std::clamp(static_cast<int>((x - from) / std::max(to - from, 1.0f) * kBars), 0, kBars - 1);
}

// Leaves early when the mode is set already, so that no empty parameter gesture is sent.
void UnisonEditor::EnsureCustomMode() {
  const PageLinks& links = Context().Links();
  if (!links.params || IsCustom()) return;
  const ParamId id = kOscIds.detuneMode[osc_];
  links.params->Begin(id);
  links.params->SetPlain(id, kCustomMode);
  links.params->End(id);
}

// A quarter of the way down the plot is 0.75 for level, which grows from the bottom, but 0.5 for
// cents and pan, which have their zero in the middle. No undo step is recorded here; OnMouseUp
// does that for the whole drag.
void UnisonEditor::DragTo(int bar, float y, bool snap) {
  const PageLinks& links = Context().Links();
  if (!links.matrix || bar < 0) return;
  const ui::Rect b = Bounds();
  const float top = b.top + kPlotTop * b.Height(), height = std::max(1.0f, (kPlotBottom - kPlotTop) * b.Height());
  float v = attribute_ == kLevel ? std::clamp(1 - (y - top) / height, 0.0f, 1.0f)
                                 : std::clamp(-(y - (top + height / 2)) / (height / 2), -1.0f, 1.0f);
  if (snap) v = unison_tools::Snap(v, attribute_ == kLevel);
  kvnode::CustomUnisonTable table = links.matrix->CustomUnison(osc_);
  Column(table, attribute_)[static_cast<std::size_t>(bar)] = v;
  links.matrix->SetCustomUnison(osc_, table);
  Refresh();
  SetDirty();
}

// Touches the shown attribute alone; the other two columns keep their drawing.
void UnisonEditor::Reset() {
  RunTool([this](UnisonValues& v) {
    for (int i = 0; i < kBars; ++i) v[static_cast<std::size_t>(i)] = DefaultValue(i, attribute_);
  });
}

// A tool works on the values shown, the mode's own outside the custom mode, draws them as the custom copies and
// switches to the custom mode: one undo step in all.
void UnisonEditor::RunTool(const std::function<void(UnisonValues& values)>& tool, int first, int last) {
  const PageLinks& links = Context().Links();
  if (!links.matrix) return;
  UnisonValues values = values_;
  tool(values);
  kvnode::CustomUnisonTable table = links.matrix->CustomUnison(osc_);
  auto& column = Column(table, attribute_);
  // Voices outside the range keep what the table holds, even if the bars showed the mode's own
  // values for them.
  for (int i = first; i <= last; ++i) {
    const float v = values[static_cast<std::size_t>(i)];
    column[static_cast<std::size_t>(i)] = attribute_ == kLevel ? std::clamp(v, 0.0f, 1.0f) : v;
  }
  {
    // Holds back the history while the table and the mode change. The block must end before the
    // push below, which records both as one step.
    const std::optional<UseCount::Use> quiet = links.history ? std::optional(links.history->Suppress()) : std::nullopt;
    links.matrix->SetCustomUnison(osc_, table);
    EnsureCustomMode();
  }
  if (links.history) links.history->PushMatrixUndoStep();
  Refresh();
  SetDirty();
}

void UnisonEditor::RunShares(const UnisonValues& shares) {
  RunTool([&](UnisonValues& v) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = FromShare(shares[i], attribute_);
  });
}

void UnisonEditor::OnMouseDown(const ui::MouseEvent& event) {
  if (event.button == ui::Button::Right) {
    ui::Menu menu;
    constexpr const char* kNames[] = {"Edit \u00B7 Cents", "Edit \u00B7 Pan", "Edit \u00B7 Level"};
    for (int a = kCents; a <= kLevel; ++a)
      menu.Add(kNames[a], [this, a] { SetAttribute(static_cast<Attribute>(a)); }).Checked(attribute_ == a);
    menu.AddSeparator();
    menu.Add("Smooth", [this] { RunTool(unison_tools::Smooth, 1, kBars - 2); });
    menu.Add("Mirror", [this] {
      // Only pan changes sign; mirrored detune and level repeat the lower half as it is.
      RunTool([this](UnisonValues& v) { unison_tools::Mirror(v, attribute_ == kPan); }, kBars / 2, kBars - 1);
    });
    menu.Add("Reverse", [this] { RunTool(unison_tools::Reverse); });
    menu.AddSeparator();
    menu.Add("Reset", [this] { Reset(); });
    menu.Add("Snap \u00B7 Fibonacci", [this] {
      // The weights sum to 2583, so the low voices crowd together: voice 1 lands at 1 / 2089 and
      // voice 14 still only at about 0.62.
      RunShares(unison_tools::SnapToWeights({1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987}));
    });
    menu.Add("Snap \u00B7 Pi", [this] {
      RunShares(unison_tools::SnapToWeights({3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3}));
    });
    menu.Add("Snap \u00B7 Phi", [this] { RunShares(unison_tools::PhiShares()); });
    menu.Add("Randomize", [this] { RunShares(unison_tools::RandomShares()); });
    ui::ShowMenu(*this, std::move(menu), Bounds());
    return;
  }
  // The menu opens in any mode, but bars can be drawn only in the custom one. A press beside the
  // plot leaves dragged_ at -1, and the moves after it do nothing.
  if (event.button != ui::Button::Left || !IsCustom()) return;
  dragged_ = BarAt(event.pos.x);
  DragTo(dragged_, event.pos.y, event.mods.shift);
}

void UnisonEditor::OnDoubleClick(const ui::MouseEvent& event) {
  const PageLinks& links = Context().Links();
  const int bar = BarAt(event.pos.x);
  // Whatever cannot reset a bar counts as a plain press, so a quick second right click still opens
  // the menu.
  if (event.button != ui::Button::Left || !IsCustom() || bar < 0 || !links.matrix) return OnMouseDown(event);
  kvnode::CustomUnisonTable table = links.matrix->CustomUnison(osc_);
  Column(table, attribute_)[static_cast<std::size_t>(bar)] = DefaultValue(bar, attribute_);
  links.matrix->SetCustomUnison(osc_, table);
  if (links.history) links.history->PushMatrixUndoStep();
  Refresh();
  SetDirty();
}

void UnisonEditor::OnMouseDrag(const ui::MouseEvent& event) {
  if (dragged_ < 0) return;
  // Beside the plot the last bar stays in hand, so its height can still be set there.
  if (const int bar = BarAt(event.pos.x); bar >= 0) dragged_ = bar;
  DragTo(dragged_, event.pos.y, event.mods.shift);
}

void UnisonEditor::OnMouseUp(const ui::MouseEvent&) {
  if (dragged_ < 0) return;
  dragged_ = -1;
  if (Context().Links().history) Context().Links().history->PushMatrixUndoStep();
  SetDirty();
}

// Only a bar that sounds is outlined under the pointer: moving over the others changes nothing drawn.
int UnisonEditor::Outlined(int bar) const { return bar >= 0 && bar < count_ ? bar : -1; }

void UnisonEditor::OnMouseOver(const ui::MouseEvent& event) {
  const int bar = BarAt(event.pos.x);
  if (Outlined(bar) != Outlined(hovered_)) SetDirty();
  hovered_ = bar;
}

void UnisonEditor::OnMouseOut() {
  if (Outlined(hovered_) >= 0) SetDirty();
  hovered_ = -1;
}

void UnisonEditor::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  // Draws nothing in a control narrower or lower than 40 pixels.
  if (b.Width() - 8 < 32 || b.Height() - 26 < 14) return;
  ui::Color colour = kAttributeColours[attribute_];
  // Halfway to a mid grey: the cents colour 110, 220, 255 becomes 100, 155, 172.
  if (!IsCustom()) colour = ui::Rgba((colour.r + 90) / 2, (colour.g + 90) / 2, (colour.b + 90) / 2, 255);
  const float top = b.top + 14, middle = (top + b.bottom - 12) / 2;
  // Cents and pan grow from the middle, level from the bottom; the copies beyond the count are dimmed.
  bars_.Draw(canvas, b,
             {.values = values_,
              .activeCount = count_,
              .kind = static_cast<int>(attribute_),
              .barColor = colour,
              .dimColor = colour.WithAlpha(80)});
  // The bar under the pointer and the one being drawn, among those that sound.
  for (const int bar : {Outlined(hovered_), Outlined(dragged_)})
    if (bar >= 0) canvas.StrokeRect(BarRect(bar).Inset(-1), colour.WithAlpha(160), 1);
  canvas.StrokeRoundRect(b, 4, ui::Rgba(110, 90, 130, 160), 1);
  constexpr const char* kTitles[] = {"UNISON \u00B7 CENTS", "UNISON \u00B7 PAN", "UNISON \u00B7 LEVEL"};
  canvas.Text(IsCustom() ? kTitles[attribute_] : std::string(kTitles[attribute_]) + "  (Custom to draw)",
              {b.left + 6, b.top + 1, b.right - 6, b.top + 13}, {9, ui::Rgba(210, 215, 230, 200), ui::Align::Left});
  if (dragged_ >= 0) {
    const float v = values_[static_cast<std::size_t>(dragged_)];
    char text[32];
    if (attribute_ == kCents)
      std::snprintf(text, sizeof text, "%+.1f ct", v * detuneCents_);
    else if (attribute_ == kPan)
      std::snprintf(text, sizeof text, "Pan %+.2f", v);
    else
      std::snprintf(text, sizeof text, "Lvl %.2f", v);
    const ui::Rect bar = BarRect(dragged_);
    // The box is 88 wide and centred on the bar, then pushed inside the left and the right edge;
    // the right one is applied last and wins when both cannot hold.
    float left = std::max(b.left + 2, (bar.left + bar.right) / 2 - 44);
    left = std::min(left, b.right - 2 - 88);
    const ui::Rect box{left, std::max(top, middle - 25), left + 88, std::max(top, middle - 25) + 14};
    canvas.FillRoundRect(box, 3, ui::Rgba(12, 14, 22, 220));
    canvas.StrokeRoundRect(box, 3, colour, 1);
    canvas.Text(text, box, {10, ui::Rgba(240, 240, 250, 255), ui::Align::Centre});
  }
}

}  // namespace editor
