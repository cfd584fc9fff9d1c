/*
 * Turns one parameter into a rotary control: mouse and key events change the stored value or a
 * macro's name, and drawing works from state gathered between frames. Tick polls what can move
 * without an event (index getter, choice count, macro names, value text, live modulation) and
 * marks the knob dirty where the picture would differ. Draw then replays kept pixels while LookOf
 * matches the last look, and otherwise runs DrawDirectly. DisplayValue is the shared source of the
 * shown position; it may differ from Value, the stored one, under a step order, a choice count or
 * an index getter.
 */
#include "editor/widgets/knob.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

#include "editor/widgets/knob_cap.h"
#include "editor/widgets/knob_geometry.h"
#include "model/params/param_ids.h"
#include "model/routes/mod_dest_id.h"
#include "ui/gl/gl_object.h"

namespace editor {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDefaultDiameter = 28;
constexpr float kSupersampling = 4;
// Travel per pixel: 0.005 crosses the whole range in 200 pixels, 0.0008 in 1250.
constexpr double kDefaultDragGain = 0.005, kFineDragGain = 0.0008;
// The ratio of the two gains above, 0.0008 / 0.005, so that Shift slows a stepped drag as much as
// a smooth one.
constexpr double kFineStepFactor = 0.16;
constexpr int kModulationFrameMs = 125;
// In units of the knob's travel: 0.0015 of the 270 degree sweep is about 0.4 degrees.
constexpr float kModulationRedrawStep = 0.0015f;
constexpr int kModDestLimit = kNumModDests;
constexpr ui::Color kGreyVeil = ui::Argb(190, 8, 10, 16);
constexpr ui::Color kDarkInk = ui::Rgba(8, 10, 16, 220);

/// Rounds half away from zero.
int RoundInt(double value) { return static_cast<int>(std::lround(value)); }

ui::Color HalfwayToWhite(ui::Color c) { return ui::Rgb((c.r + 255) / 2, (c.g + 255) / 2, (c.b + 255) / 2); }

bool IsLevelParam(int param) {
  return param == kOsc1Level || param == kOsc2Level || param == kOsc3Level || param == kNoiseLevel;
}

}  // namespace

// Destination 0 stands for none. The bounds are tested before Modulation is asked, so it is called
// here with a destination inside the table, and a depth of 1e-4 or less counts as no modulation.
bool IsModulatedParam(const EditorContext& context, int param) {
  const int destination = param == ui::kNoParam ? 0 : context.Live().ModDestFor(param);
  return destination > 0 && destination < kModDestLimit && context.Live().Modulation(destination).depth > 1e-4f;
}

// ---- Geometry and text rules

ui::Rect KnobSquare(const ui::Rect& bounds, float knobSize) {
  // Zero or a negative size falls back to the default diameter.
  const float d = knobSize > 0 ? knobSize : kDefaultDiameter;
  const float cx = bounds.CentreX();
  // Centred in the height left between the label and value strips. The diameter is not fitted to
  // the bounds, so a large knob can reach into both.
  const float cy = bounds.top + kKnobLabelHeight + (bounds.Height() - kKnobLabelHeight - kKnobValueHeight) / 2;
  return ui::Rect::Around({cx, cy}, d, d);
}

// A sweep of 270 degrees starting at 135: position 0 gives 135 degrees, 0.5 gives 270 and 1 gives
// 405. The arcs in DrawOverlay use the same end angles as constants and must change with this.
float KnobAngle(double position) { return 3 * kPi / 4 + static_cast<float>(position) * 3 * kPi / 2; }

double ModRingPosition(double position, double offset, int steps, double stepPosition, bool levelLaw) {
  // The offset is scaled to steps and the sum rounded to a whole one. With 5 steps, position 0.5
  // and offset 0.3: 2 + 1.2 = 3.2, step 3, so 0.75. Fewer than 2 steps would divide by zero.
  if (steps >= 2) {
    const double n1 = steps - 1;
    return std::clamp(static_cast<double>(std::lround(stepPosition * n1 + n1 * offset)), 0.0, n1) / n1;
  }
  // The offset is added to the square root of a level and the sum squared again: position 0.25
  // with offset 0.2 gives 0.7 squared, 0.49. The inner max keeps a negative position from turning
  // into NaN.
  if (levelLaw) {
    const double root = std::clamp(std::sqrt(std::max(position, 0.0)) + offset, 0.0, 1.0);
    return root * root;
  }
  return std::clamp(position + offset, 0.0, 1.0);
}

// Strips the blanks first and measures afterwards, so that padding does not use up the byte limit.
std::string TrimMacroName(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // For an empty name the search returns npos, which the min turns into 0.
  name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
  if (name.size() > kMaxMacroNameBytes) {
    // The byte at the cut is the first one dropped. While it is a UTF-8 continuation byte the cut
    // moves back, so a character straddling the limit goes whole instead of leaving half a
    // sequence.
    size_t cut = kMaxMacroNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

// Takes the UTF-8 continuation bytes off the end and then their lead byte, so a two-byte letter
// goes in one call. Empty text stays empty.
void RemoveLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

// ---- The knob

Knob::Knob(EditorContext& context, const ui::Rect& bounds, int param, std::string label)
    : Widget(context, bounds, param), label_(std::move(label)) {
  // A virtual call made while the base is constructed does not reach this class, so the first
  // usable bounds are recorded here.
  OnResize();
}

Knob::~Knob() = default;

// The scene is reached from here on, so the clock handed to the cap starts at attachment and not
// at construction.
void Knob::OnAttached() {
  createdMs_ = GetScene().NowMs();
  TakeModulation();
}

void Knob::OnDetached() {
  // A name being typed is dropped with the knob.
  (void)name_.End(Context().Macros(), false);
}

// A page laid out again sets each knob's size and label as they were: only a change draws it again.
void Knob::SetKnobSize(float diameter) {
  // Clamped before the comparison, so repeated negative sizes equal the stored 0 and do not
  // redraw.
  const float size = std::max(diameter, 0.0f);
  if (size == knobSize_) return;
  knobSize_ = size;
  SetDirty();
}

void Knob::SetLabel(std::string label) {
  if (label == label_) return;
  label_ = std::move(label);
  SetDirty();
}

// The field is given the label as it stands now, so set the label before the slot.
void Knob::SetNameSlot(int slot) { name_.SetSlot(slot, label_); }

// Stores the order and its inverse together. The order {2, 0, 1} shows value 2 first, and its
// inverse {1, 2, 0} says that value 0 lies at position 1. An empty order is accepted and leaves
// the knob unstepped.
void Knob::SetStepOrder(std::vector<int> order) {
  const int n = static_cast<int>(order.size());
  std::vector<int> position(order.size(), -1);
  for (int i = 0; i < n; ++i) {
    const int value = order[static_cast<size_t>(i)];
    // With n entries, all in range and none repeated, each value must occur exactly once, so these
    // tests are enough to prove a permutation.
    if (value < 0 || value >= n || position[static_cast<size_t>(value)] >= 0) {
      stepOrder_.clear();
      stepPosition_.clear();
      return;
    }
    position[static_cast<size_t>(value)] = i;
  }
  stepOrder_ = std::move(order);
  stepPosition_ = std::move(position);
  SetDirty();
}

void Knob::SetIndexGetter(std::function<int()> getter) {
  indexGetter_ = std::move(getter);
  // Shown positions run from 0 to 1, so -1 makes the next Tick take the new getter's position as a
  // change.
  lastPolledPosition_ = -1;
  SetDirty();
}

void Knob::SetLinkedParam(int param, LinkMode mode) {
  linkedParam_ = param;
  linkMode_ = mode;
}

// The order must cover the parameter's whole range: 8 entries need a range of 0 to 7. The minimum
// of 2 entries also keeps the divisions by StepCount() - 1 away from zero.
bool Knob::IsStepped() const {
  if (stepOrder_.size() < 2 || !HasParamFacts()) return false;
  const ParamFacts::Range range = ParamRange();
  return RoundInt(range.min) == 0 && RoundInt(range.max) == StepCount() - 1;
}

// Gives the parameter's value, not its place in the order; stepPosition_ maps one to the other.
// Needs a step order to be set, since the clamp would otherwise have its upper bound below its
// lower one. The clamp keeps the result a valid index.
int Knob::SelectedStep() const {
  return std::clamp(RoundInt(Context().Params().ToPlain(Param(), Value())), 0, StepCount() - 1);
}

// Counts below 2 become 0, which callers read as no choice list, so a non-zero result can be
// divided by count - 1.
int Knob::ChoiceCount() const {
  const int count = choiceCount_ && Param() != ui::kNoParam && HasParamFacts() ? choiceCount_() : 0;
  return count >= 2 ? count : 0;
}

// A value beyond the choices shows as the last one: 9 among 6 choices gives 5. Needs a count of at
// least 1.
int Knob::ShownChoice(int count) const {
  const int index = indexGetter_ ? indexGetter_() : RoundInt(Context().Params().ToPlain(Param(), Value()));
  return std::clamp(index, 0, count - 1);
}

// The first source that applies wins: step order, choice count, index getter, then the stored
// value. With the order {2, 0, 1} a parameter value of 0 lies at position 1 of 2 and shows as 0.5.
// A negative index from the getter falls through to the stored value.
double Knob::DisplayValue() const {
  if (IsStepped()) return static_cast<double>(stepPosition_[static_cast<size_t>(SelectedStep())]) / (StepCount() - 1);
  if (const int count = ChoiceCount()) return static_cast<double>(ShownChoice(count)) / (count - 1);
  if (indexGetter_ && Param() != ui::kNoParam)
    if (const int index = indexGetter_(); index >= 0 && HasParamFacts())
      return Context().Params().ToNormalized(Param(), index);
  return Value();
}

// Semitone values stay visible even while the context hides the others.
bool Knob::ValueTextHidden() const {
  return Context().hideKnobValues && !(HasParamFacts() && Context().Params().UnitKind(Param()) == ValueUnit::Semitones);
}

bool Knob::IsBipolar() const {
  if (!HasParamFacts()) return false;
  const ParamFacts::Range range = ParamRange();
  // The two ends may differ in size by less than 5% of the span: -10 to 11 counts as symmetric
  // (1.05 > 1), -10 to 12 does not (1.1 < 2).
  const bool symmetric =
      range.min < 0 && range.max > 0 && (range.max - range.min) * 0.05 > std::abs(range.max + range.min);
  return symmetric || Context().Live().IsSwitchedBipolar(Param());
}

// Gathers what the text depends on into a key and builds the text again when the key or the
// parameter has changed. A new influence on the text has to join both the key and the comparison,
// or the old text stays.
void Knob::UpdateValueText() {
  if (Param() == ui::kNoParam || !HasParamFacts()) {
    valueText_.clear();
    return;
  }
  const ParamFacts& params = Context().Params();
  const double position = indexGetter_ ? DisplayValue() : Value();
  TextKey key{.position = position, .bipolar = Context().Live().IsSwitchedBipolar(Param())};
  if (syncDivisionParam_ != ui::kNoParam && params.Exists(syncDivisionParam_)) {
    key.division = static_cast<int>(params.ToPlain(syncDivisionParam_, GetScene().Params().Value(syncDivisionParam_)));
    // The length is kept beside the division, so that a change of the length alone also renews the
    // text.
    if (key.division > 0) key.multiplier = Context().Live().SyncDivisionSeconds(key.division);
  }
  if (linkedParam_ != ui::kNoParam && params.Exists(linkedParam_))
    key.linked = static_cast<int>(params.ToPlain(linkedParam_, GetScene().Params().Value(linkedParam_)));
  const std::span<const std::string> names = valueNames_ ? valueNames_() : std::span<const std::string>();
  // The list is recognised by its address: names changed in place are not noticed, so a new set of
  // names must come in other storage.
  key.names = names.empty() ? nullptr : names.data();
  // The stored key is left alone while the difference is within tolerance, so slow drift adds up
  // against it until it passes 1e-4 and renews the text.
  const bool same = std::abs(key.position - textKey_.position) < 1e-4 && key.division == textKey_.division &&
                    std::abs(key.multiplier - textKey_.multiplier) < 1e-4 && key.linked == textKey_.linked &&
                    key.bipolar == textKey_.bipolar && key.names == textKey_.names && textParam_ == Param();
  if (same) return;
  textKey_ = key;
  textParam_ = Param();

  const int param = Param();
  const int choices = ChoiceCount();
  double plain = choices ? ShownChoice(choices) : params.ToPlain(param, position);
  // INT32_MIN means that no link was read. A link takes precedence over the tempo division, which
  // would multiply: a plain 0.25 with a length of 0.5 reads 0.125.
  if (key.linked != INT32_MIN) {
    plain = LinkedPlain(plain, key.linked, linkMode_);
  } else if (key.division > 0) {
    plain *= key.multiplier;
  } else if (IsStepped()) {
    plain = params.ToPlain(param, position);
  }
  // Names are counted from the bottom of the range: with a minimum of 1, a plain value of 3 takes
  // names[2]. A value past the end of the list falls through to the parameter's own text.
  const auto whole = static_cast<size_t>(std::max(RoundInt(plain - params.GetRange(param).min), 0));
  if (!names.empty() && whole < names.size()) {
    valueText_ = names[whole];
    return;
  }
  valueText_ = params.DisplayText(param, plain);
  if (const std::string unit = params.Unit(param); !unit.empty()) valueText_ += " " + unit;
}

void Knob::Tick() {
  // What it shows in place of the value may move without the value: a kept type as its model plays it, or the same
  // choice where a model that offers fewer puts it along the travel.
  if (indexGetter_ || choiceCount_)
    if (const double position = DisplayValue(); position != lastPolledPosition_) {
      lastPolledPosition_ = position;
      SetDirty();
    }
  if (std::optional<std::string> label = name_.Follow(Context().Macros())) SetLabel(std::move(*label));
  // Compared as text, because a key can change while the wording it produces does not.
  const std::string before = valueText_;
  UpdateValueText();
  if (valueText_ != before) SetDirty();

  // Live modulation redraws at most eight times a second; a knob bound to another parameter at once.
  const bool modulated = ValueCount() > 0 && IsModulatedParam(Context(), Param());
  // The ring is clamped to the knob's travel and stepped with a stepped knob: modulation that moves beyond an end or
  // within a step draws what was drawn.
  const auto ringMoved = [&] {
    // Both readouts are placed around the same current position, so the comparison sees movement
    // of the modulation and not of the knob itself.
    const double position = DisplayValue();
    return ModMarksMoved(RingOf(LiveModulation(), position), RingOf(shownModulation_, position), kModulationRedrawStep);
  };
  const bool moved = modulated != shownModulated_ || (modulated && ringMoved());
  // A new destination skips the frame limit. RedrawDue comes last, so it is asked just when the
  // ring has something new to show.
  if ((modulated && ModDest() != shownDest_) || (moved && Context().RedrawDue(*this, kModulationFrameMs))) {
    TakeModulation();
    SetDirty();
  }
}

// The ring is drawn from this copy and not from the live readout. Without modulation the
// destination is stored as 0, which no modulated parameter has, so modulation that begins later
// counts as a new destination in Tick.
void Knob::TakeModulation() {
  shownModulated_ = ValueCount() > 0 && IsModulatedParam(Context(), Param());
  shownDest_ = shownModulated_ ? ModDest() : 0;
  shownModulation_ = shownModulated_ ? Context().Live().Modulation(shownDest_) : ModReadout{};
}

void Knob::OnResize() {
  const ui::Rect& bounds = Bounds();
  // Bounds squeezed to half a unit or less, but not empty, are replaced by the last usable ones.
  // Empty bounds are left as they are.
  if (bounds.Width() > 0.5f && bounds.Height() > 0.5f) {
    lastGoodBounds_ = bounds;
    hasGoodBounds_ = true;
  } else if (hasGoodBounds_ && !bounds.IsEmpty()) {
    SetBounds(lastGoodBounds_);
  }
}

void Knob::OnVisibilityChanged(bool visible) {
  // Hiding the knob discards a name being typed, whereas losing the focus commits it.
  if (!visible && name_.IsEditing()) EndLabelEdit(false);
  // Shown again, it is drawn whole, with the present.
  if (visible) TakeModulation();
}

ui::Rect Knob::DrawArea() const {
  // The modulation ring and the value pill may reach a little beyond the bounds.
  return Bounds().Inset(-4);
}

// ---- Drawing

void Knob::Draw(ui::Canvas& canvas) const {
  // Larger labels are sized by what shows of the picture, which the look below does not hold.
  if (canvas.LargeLabels()) return DrawDirectly(canvas);
  // Most of a knob is strokes, which cost the graphics driver several passes each: a frame that draws the knob as it
  // was, over what it was drawn on before, shows the pixels kept from then.
  kept_.Draw(canvas, DrawArea(), LookOf(), IsAttached() ? GetScene().NowMs() : 0,
             [this](ui::Canvas& inner) { DrawDirectly(inner); });
}

// Whatever DrawDirectly reads and can change belongs in here: a colour, flag or text left out
// would leave old pixels on screen after it changed.
ui::Look Knob::LookOf() const {
  ui::Look look;
  look.Add(DisplayValue()).Add(Bounds()).Add(knobSize_);
  for (const Col col : {Col::KnobRing, Col::KnobBody8, Col::FaderTrack, Col::Text4, Col::Text3}) look.Add(Pal(col));
  look.Add(IsBipolar()).Add(dragging_).Add(IsInactive()).Add(ValueTextHidden());
  look.Add(shownModulated_);
  // The copied readout is used, as in drawing, so live modulation between two ticks does not make
  // the kept pixels stale.
  if (shownModulated_) {
    const ModReadout& readout = shownModulation_;
    look.Add(readout.low).Add(readout.high).Add(readout.offset).Add(readout.depth);
    look.Add(IsStepped() ? stepPosition_[static_cast<size_t>(SelectedStep())] : -1);
  }
  look.Add(std::string_view(label_)).Add(std::string_view(valueText_)).Add(name_.IsEditing());
  if (name_.IsEditing()) look.Add(std::string_view(name_.Buffer()));
  return look;
}

// Order is depth: the cap lies under the arcs, the drag pill covers the middle of the knob, and
// the grey veil comes last so that it dims the rest.
void Knob::DrawDirectly(ui::Canvas& canvas) const {
  const ui::Rect square = KnobSquare(Bounds(), knobSize_);
  const double position = DisplayValue();
  if (square.Width() >= 1) {
    DrawCap(canvas, square, position);
    DrawOverlay(canvas, square, position);
  }
  DrawLabel(canvas, square);
  if (!valueText_.empty() && !ValueTextHidden()) DrawValueText(canvas);
  if (dragging_ && Param() != ui::kNoParam) DrawDragPill(canvas, square.Centre());
  if (IsInactive()) canvas.FillRoundRect(Bounds(), 4, kGreyVeil);
}

void Knob::DrawCap(ui::Canvas& canvas, const ui::Rect& square, double position) const {
  MakeCap(canvas, square, position, true);
}

// The key joins the exact bits of the position with both colours, so a change in one of them asks
// for a new picture. The seconds are not part of it: time passing does not by itself change the
// key.
bool Knob::MakeCap(ui::Canvas& canvas, const ui::Rect& square, double position, bool show) const {
  const ui::Color ring = Pal(Col::KnobRing), body = Pal(Col::KnobBody8);
  // The cap's size is the surface's to compare, in texels: the square's width in units differs in its last bits as the
  // knob moves by fractions of a unit, which would make the same picture again.
  const uint64_t key =
      std::bit_cast<uint64_t>(position) ^ (uint64_t{ring.ToHex()} << 8) ^ (uint64_t{body.ToHex()} << 32);
  const float seconds = static_cast<float>(IsAttached() ? GetScene().NowMs() - createdMs_ : 0) / 1000;
  const ui::GlPassSetup setup{.supersampling = static_cast<int>(kSupersampling), .key = key};
  const auto render = [&canvas, position, seconds, ring, body](int, int) {
    ui::SharedGlObject<KnobCap>(canvas).Draw(static_cast<float>(position), seconds, ring, body);
  };
  if (!show) return cap_.Prepare(canvas, square, setup, render);
  cap_.Draw(canvas, square, setup, render);
  return false;
}

bool Knob::Prepare(ui::Canvas& canvas) const {
  // The cap's shaded dome is the costly part of a knob's first drawing: many knobs of a page met at once.
  const ui::Rect square = KnobSquare(Bounds(), knobSize_);
  // A square under one unit has no cap to make, so this reports false, matching the test in
  // DrawDirectly.
  return square.Width() >= 1 && MakeCap(canvas, square, DisplayValue(), false);
}

void Knob::DrawOverlay(ui::Canvas& canvas, const ui::Rect& square, double position) const {
  const ui::Point c = square.Centre();
  // Proportions follow the square: at 28 units the arc has a radius of 12.04 and a stroke of 2.1.
  const float w = square.Width(), radius = 0.43f * w, stroke = 0.075f * w;
  const float angle = KnobAngle(position);
  const ui::Color ring = Pal(Col::KnobRing);

  canvas.StrokeArc(c, radius, 3 * kPi / 4, 9 * kPi / 4, Pal(Col::FaderTrack).WithAlpha(255), ui::Pen::Round(stroke));
  canvas.StrokeArc(c, radius - 0.3f * stroke, 3 * kPi / 4, 9 * kPi / 4, ui::Rgba(0, 0, 0, 90), ui::Pen::Round(1.1f));
  canvas.StrokeCircle(c, 0.5f * stroke + radius + 1.3f, Pal(Col::Text4).WithAlpha(120), ui::Pen(1.0f));

  const bool bipolar = IsBipolar();
  // The wide faint stroke goes first and forms a glow around the solid one.
  const auto valueArc = [&](float from, float to) {
    canvas.StrokeArc(c, radius, from, to, ring.WithAlpha(34), ui::Pen::Round(2.05f * stroke));
    canvas.StrokeArc(c, radius, from, to, ring, ui::Pen::Round(stroke));
  };
  if (!bipolar && position > 0.001) valueArc(3 * kPi / 4, angle);
  // A bipolar arc grows from the middle of the travel, 270 degrees. Min and max keep it running
  // forwards on either side: position 0.25 draws from 202.5 to 270.
  if (bipolar && std::abs(position - 0.5) > 0.001) valueArc(std::min(3 * kPi / 2, angle), std::max(3 * kPi / 2, angle));

  // A bipolar knob keeps its dot at the centre, where it has no arc; a unipolar one at zero has
  // neither.
  if (bipolar || position > 0.001) {
    const ui::Point dot = ui::OnCircle(c, radius, angle);
    canvas.FillCircle(dot, 0.68f * stroke, kDarkInk);
    canvas.FillCircle(dot, 0.44f * stroke, HalfwayToWhite(ring));
  }
  // Three strokes along one line, widest first, leave a white pointer with a dark edge and a pale
  // halo.
  const ui::Point from = ui::OnCircle(c, 0.13f * radius, angle), to = ui::OnCircle(c, 0.92f * radius, angle);
  canvas.Line(from, to, ui::Rgba(255, 255, 255, 46), ui::Pen::Round(1.85f * stroke));
  canvas.Line(from, to, ui::Rgba(8, 10, 16, 215), ui::Pen::Round(1.3f * stroke));
  canvas.Line(from, to, ui::kWhite, ui::Pen::Round(0.92f * stroke));

  DrawModulationRing(canvas, c, radius, stroke, position);
}

void Knob::DrawModulationRing(ui::Canvas& canvas, ui::Point centre, float radius, float stroke, double position) const {
  if (!shownModulated_) return;
  const ModMarks ring = RingOf(shownModulation_, position);
  // The floors keep the ring readable on small knobs: with a stroke of 2.1 the gap is 2.2 and the
  // width 2.0, both from the floor.
  const float ringRadius = radius + std::max(2.2f, 0.95f * stroke), width = std::max(2.0f, 0.55f * stroke);
  canvas.StrokeArc(centre, ringRadius, KnobAngle(ring[0]), KnobAngle(ring[1]), ui::Rgba(120, 230, 235, 195),
                   ui::Pen::Round(width));
  const ui::Point dot = ui::OnCircle(centre, ringRadius, KnobAngle(ring[2]));
  const float r0 = std::max(3.0f, 1.5f * width);
  canvas.FillCircle(dot, 1.9f * r0, ui::Rgba(150, 245, 250, 70));
  canvas.FillCircle(dot, r0, ui::Rgba(170, 250, 255, 255));
}

ModMarks Knob::RingOf(const ModReadout& readout, double position) const {
  float lo = readout.low, hi = readout.high;
  // A readout without a sweep either side of zero shows the depth both ways instead. With depth
  // 0.2 on a smooth knob at 0.9, the ends land at 0.7 and, clamped, 1.0.
  if (lo >= -1e-6f && hi <= 1e-6f) {
    lo = -readout.depth;
    hi = readout.depth;
  }
  const bool stepped = IsStepped();
  const double stepPos =
      stepped ? static_cast<double>(stepPosition_[static_cast<size_t>(SelectedStep())]) / (StepCount() - 1) : 0;
  const auto at = [&](double offset) {
    // Passing 0 steps turns the stepped rule off. Both ends and the dot go through the same rule,
    // so the dot stays consistent with its arc.
    return ModRingPosition(position, offset, stepped ? StepCount() : 0, stepPos, IsLevelParam(Param()));
  };
  return {at(lo), at(hi), at(readout.offset)};
}

void Knob::DrawLabel(ui::Canvas& canvas, const ui::Rect& square) const {
  const ui::Rect& b = Bounds();
  // In tall bounds the label follows the knob down, but by 4 units at most: a gap of 10 lowers it
  // by 4, and a negative gap leaves it at the top.
  const float top = b.top + std::clamp(square.top - b.top - kKnobLabelHeight, 0.0f, 4.0f);
  const ui::Rect strip(b.left, top, b.right, top + kKnobLabelHeight);
  if (name_.IsEditing()) {
    const ui::Rect field = strip.Inset(-2, 0);
    canvas.FillRoundRect(field, 3, ui::Rgba(24, 28, 36, 235));
    canvas.StrokeRoundRect(field, 3, ui::Rgba(120, 200, 255, 255), ui::Pen(1.2f));
    // The underscore stands in for the text cursor, which sits at the end of the name.
    canvas.Text(name_.Buffer() + "_", strip, {.size = 10, .color = ui::kWhite});
    return;
  }
  // A macro's name may be wider than its knob: it ends in an ellipsis there rather than run over its neighbours.
  if (!label_.empty())
    canvas.Text(ui::Ellipsized(label_, strip.Width(), 10), strip, {.size = 10, .color = Pal(Col::Text4)});
}

void Knob::DrawValueText(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  float size = 9.5f;
  float width = ui::TextWidth(valueText_, size);
  // The text wants 4 units of padding each side. In bounds 40 wide, a text of 34 needs 42 against
  // 38, so it drops to size 8 and is measured again before the pill is sized.
  if (width + 8 > b.Width() - 2) {
    size = 8;
    width = ui::TextWidth(valueText_, size);
  }
  const float pillWidth = std::min(width + 8, b.Width() - 2);
  const ui::Rect pill(b.CentreX() - pillWidth / 2, b.bottom - 11.5f, b.CentreX() + pillWidth / 2, b.bottom - 1.5f);
  canvas.FillRoundRect(pill, 2.5f, Pal(Col::KnobBody8).WithAlpha(225));
  canvas.StrokeRoundRect(pill, 2.5f, Pal(Col::KnobRing).WithAlpha(110), ui::Pen(0.8f));
  canvas.Text(valueText_, pill, {.size = size, .color = Pal(Col::Text3), .fixedSize = true});
}

void Knob::DrawDragPill(ui::Canvas& canvas, ui::Point centre) const {
  // The bounds win over the minimum of 40: a knob 28 wide gets a pill of 26.
  const float width = std::min(std::max(ui::TextWidth(valueText_, 10) + 14, 40.0f), Bounds().Width() - 2);
  const ui::Rect pill(centre.x - width / 2, centre.y - 9, centre.x + width / 2, centre.y + 9);
  canvas.FillRoundRect(pill, 4, ui::Rgba(16, 20, 30, 235));
  canvas.StrokeRoundRect(pill, 4, Pal(Col::KnobRing), ui::Pen(1.2f));
  canvas.Text(valueText_, pill, {.size = 10, .color = ui::kWhite, .fixedSize = true});
}

// ---- Input

void Knob::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return OpenParamMenu(event.pos);
  // An open name is committed before the press is interpreted, so that a drag does not begin with
  // the edit still running.
  if (name_.IsEditing()) EndLabelEdit(true);
  if (sourceHandle_.Press(event.pos, LabelStrip())) return;
  if (const int choices = ChoiceCount()) {
    dragStartPosition_ = ShownChoice(choices);
    stepAccumulator_ = 0;
  } else if (indexGetter_) {
    // A smooth drag adds to the stored value, so that value is first brought to the shown
    // position; otherwise the first movement would jump.
    SetValue(DisplayValue());
  }
  if (IsStepped()) {
    dragStartPosition_ = stepPosition_[static_cast<size_t>(SelectedStep())];
    stepAccumulator_ = 0;
  }
  dragging_ = true;
  SetDirty();
  LockPointer();
}

void Knob::OnMouseDrag(const ui::MouseEvent& event) {
  if (sourceHandle_.IsHeld()) return sourceHandle_.Drag(Context(), event.pos);
  if (!dragging_ || event.IsRight()) return;

  const double dy = event.delta.y;
  if (const int choices = ChoiceCount()) {
    // By default the whole list spans 200 pixels: 5 choices give 1 / (4 * 0.005) = 50 pixels per
    // step.
    const double pixelsPerStep = dragSensitivity_ > 0 ? dragSensitivity_ : 1 / ((choices - 1) * kDefaultDragGain);
    // Fractions of a step are kept between events and the choice is counted from where the drag
    // began, so slow movement is not lost. Upward motion has a negative y: 30 pixels up at 50 per
    // step is 0.6, which rounds to one step.
    stepAccumulator_ += -dy / pixelsPerStep * (event.mods.shift ? kFineStepFactor : 1);
    const int choice = std::clamp(dragStartPosition_ + static_cast<int>(std::lround(stepAccumulator_)), 0, choices - 1);
    // Nothing is stored within the choice shown, so that a value kept from beyond the choices stays.
    if (choice != ShownChoice(choices)) SetValueFromUser(Context().Params().ToNormalized(Param(), choice));
  } else if (IsStepped()) {
    const int n = StepCount();
    const double pixelsPerStep = dragSensitivity_ > 0 ? dragSensitivity_ : 1 / ((n - 1) * kDefaultDragGain);
    stepAccumulator_ += -dy / pixelsPerStep * (event.mods.shift ? kFineStepFactor : 1);
    const int position = std::clamp(dragStartPosition_ + static_cast<int>(std::lround(stepAccumulator_)), 0, n - 1);
    // The drag moves through display positions; the order turns the position reached back into the
    // parameter's value.
    const double target = Context().Params().ToNormalized(Param(), stepOrder_[static_cast<size_t>(position)]);
    if (target != Value()) SetValueFromUser(target);
  } else {
    double gain = event.mods.shift ? kFineDragGain : kDefaultDragGain;
    if (dragSensitivity_ > 0 && HasParamFacts()) {
      const ParamFacts::Range range = ParamRange();
      // A sensitivity of 4 over a range of 48 needs 192 pixels for the full travel, and four times
      // that with Shift. Ranges below 1 count as 1, which also avoids dividing by zero.
      gain = (event.mods.shift ? 0.25 : 1) / (dragSensitivity_ * std::max(range.max - range.min, 1.0));
    }
    const double next = std::clamp(Value() - dy * gain, 0.0, 1.0);
    // Past either end the hand moves on and the value stays: nothing to send, nor to draw again.
    if (next != Value()) SetValueFromUser(next);
  }
  if (afterDrag) afterDrag();
}

void Knob::OnMouseUp(const ui::MouseEvent& event) {
  if (sourceHandle_.IsHeld()) {
    const auto release = sourceHandle_.End(Context(), event.pos, event.cancelled, this);
    // A press on the label that ends as a click, not as a drag of the source, opens the macro's
    // name for editing.
    if (release == SourceDragHandle::Release::Click && name_.HasSlot()) BeginLabelEdit();
    return;
  }
  if (dragging_) {
    dragging_ = false;
    SetDirty();
  }
}

void Knob::OnDoubleClick(const ui::MouseEvent& event) {
  // Its first press may have been the one that closed a pop-up elsewhere, meant for what lay there.
  if (GetScene().Input().PopupClosedWithinDoubleClick()) return;
  // On a label that serves as a source handle the second press is treated as another press, so
  // quick clicks there do not reset the value.
  if (event.IsRight() || (sourceHandle_.Source() != 0 && LabelStrip().Contains(event.pos))) return OnMouseDown(event);
  if (Param() != ui::kNoParam && HasParamFacts()) ResetToDefault();
}

bool Knob::OnWheel(const ui::WheelEvent& event) {
  // Without a handler the event is reported as unused.
  if (!onWheel) return false;
  onWheel(event.delta);
  return true;
}

// ---- The macro's name

ui::Rect Knob::LabelStrip() const {
  const ui::Rect& b = Bounds();
  return {b.left, b.top, b.right, b.top + kKnobLabelHeight};
}

void Knob::BeginLabelEdit() {
  name_.Begin(Context().Macros(), label_);
  // Holding the focus ties the edit to it: losing it ends and commits the name through
  // OnFocusLost.
  TakeFocus();
  SetDirty();
}

void Knob::EndLabelEdit(bool commit) {
  if (!name_.IsEditing()) return;
  // A knob that left the window stores nothing.
  const std::optional<std::string> name = name_.End(Context().Macros(), commit && IsAttached());
  if (!IsAttached()) return;
  if (HasFocus()) ReleaseFocus();
  SetDirty();
  if (!name) return;
  // Other knobs may show the same macro. They take the name now, each through its own field, and
  // mark this version as seen so that Tick need not follow it again.
  for (Knob* knob : GetScene().Root().All<Knob>())
    if (knob->name_.Slot() == name_.Slot()) {
      knob->SetLabel(knob->name_.LabelFor(*name));
      knob->name_.MarkSeen(Context().Macros().Version());
    }
}

bool Knob::OnKeyDown(const ui::KeyEvent& event) {
  // While a name is being edited each key counts as handled, including those the field makes no
  // use of.
  if (!name_.IsEditing()) return false;
  switch (name_.Key(event)) {
    case MacroNameField::KeyResult::Commit: EndLabelEdit(true); break;
    case MacroNameField::KeyResult::Cancel: EndLabelEdit(false); break;
    case MacroNameField::KeyResult::Edited: SetDirty(); break;
    case MacroNameField::KeyResult::CommitAndNext: EditNextMacroName(+1); break;
    case MacroNameField::KeyResult::CommitAndPrevious: EditNextMacroName(-1); break;
  }
  return true;
}

// The names of the macros that the window shows form one little form, gone round in the order of their macros.
void Knob::EditNextMacroName(int step) {
  // The slot is read and the name committed before the search, and committing can leave the knob
  // detached, with no scene to search.
  const int slot = name_.Slot();
  EndLabelEdit(true);
  if (!IsAttached()) return;
  std::vector<Knob*> shown;
  for (Knob* knob : GetScene().Root().All<Knob>())
    if (knob->name_.HasSlot() && knob->IsVisible()) shown.push_back(knob);
  // The last offset comes back to this slot, so a macro name shown alone is opened again.
  for (int offset = 1; offset <= MacroNameField::kSlots; ++offset) {
    // The remainder of a negative number is negative in C++, hence the second round: with four
    // slots, going back from 0 gives -1, then 3.
    const int next =
        ((slot + step * offset) % MacroNameField::kSlots + MacroNameField::kSlots) % MacroNameField::kSlots;
    const auto found = std::ranges::find_if(shown, [next](const Knob* knob) { return knob->name_.Slot() == next; });
    if (found != shown.end()) return (*found)->BeginLabelEdit();
  }
}

void Knob::OnText(std::string_view text) {
  if (name_.Type(text)) SetDirty();
}

void Knob::OnFocusLost() {
  if (name_.IsEditing()) EndLabelEdit(true);
}

}  // namespace editor
