/*
 * Three small controls of an oscillator's panel, each bound to one of three oscillators by an
 * index clamped to 0..2. The wave box and the source switch keep no copy of their choice: a click
 * turns into a new parameter value, and drawing reads the parameter back. The EQ frame takes no
 * input; its tick compares the bands with the state last shown and asks for a redraw when that
 * flips.
 */
#include "editor/oscillator/osc_panel_switches.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/osc_preview.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/stepper.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

constexpr int kSubWaves = 4;
constexpr const char* kSubWaveNames[kSubWaves] = {"Sine", "Tri", "Saw", "Sqr"};
constexpr double kFlatBand = 1e-6;
constexpr ui::Color kDark = ui::Rgb(10, 14, 18);

}  // namespace

// The triangle, saw and square use only comparisons and straight lines. The triangle starts at 0,
// peaks at 0.25, bottoms at 0.75 and returns to 0; the saw climbs to 1, drops to -1 at 0.5 and
// climbs back to 0. An unknown wave gives the sine.
float SubWaveShape(int wave, float x) {
  switch (wave) {
    case 1: return x < 0.25f ? 4 * x : x < 0.75f ? 2 - 4 * x : 4 * x - 4;
    case 2: return x < 0.5f ? 2 * x : 2 * x - 2;
    case 3: return x < 0.5f ? 1.0f : -1.0f;
    default: return std::sin(2 * std::numbers::pi_v<float> * x);
  }
}

SubWaveBox::SubWaveBox(EditorContext& context, int osc)
    : Widget(context, {}, kOscIds.subWave[static_cast<std::size_t>(std::clamp(osc, 0, 2))]) {
  SetRedrawsOnHover(true);
  SetTooltip(
      "Sub waveform: click to step Sine > Triangle > Saw > Square (mouse wheel steps both ways). The sub oscillator "
      "follows this oscillator's pitch, Sub Pitch and Sub Fine. Sine is the classic clean sub.");
}

int SubWaveBox::CurrentIndex() const { return std::clamp(static_cast<int>(std::lround(Value() * 3)), 0, 3); }

void SubWaveBox::Step(int delta) {
  if (!HasParamFacts()) return;
  // Adding the count before the remainder keeps a step back from going negative: from Sine, (0 - 1
  // + 4) % 4 is 3, Sqr.
  const int next = (CurrentIndex() + delta + kSubWaves) % kSubWaves;
  SetValueFromUser(next / 3.0);
}

void SubWaveBox::OnMouseDown(const ui::MouseEvent& event) {
  if (event.button == ui::Button::Left) Step(+1);
}

bool SubWaveBox::OnWheel(const ui::WheelEvent& event) {
  if (event.delta == 0) return true;
  // A positive delta steps back, as from Tri to Sine.
  Step(event.delta > 0 ? -1 : +1);
  return true;
}

void SubWaveBox::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Rect box = ValueBoxRect(b);
  // The caption sits 13 above the box, but held to 0..4 below the widget's top: a box 15 down puts
  // it at 2, one 30 down at 4.
  const float captionTop = b.top + std::clamp(box.top - 13 - b.top, 0.0f, 4.0f);
  canvas.Text("Wave", {b.left, captionTop, b.right, captionTop + 13}, {10, Pal(Col::Text2)});
  const bool hover = IsHovered();
  canvas.FillRoundRect(box, 4, Pal(Col::Button0));
  if (hover) canvas.FillRoundRect(box.Inset(1), 3, Pal(Col::Button1));
  canvas.StrokeRoundRect(box, 4, Pal(Col::Frame0), 1);
  const int wave = CurrentIndex();
  // The picture keeps to the top 58 percent of the box, as the name starts at 62.
  const float bandTop = box.top + 5, bandBottom = box.top + 0.58f * box.Height();
  const float mid = (bandTop + bandBottom) / 2, half = (bandBottom - bandTop) / 2;
  std::vector<ui::Point> icon;
  // An even 24 steps put point 12 exactly at phase 0.5, where the saw and square jump; with
  // another count the extra point for the jump would miss it.
  for (int i = 0; i <= 24; ++i) {
    const float x = box.left + 4 + (box.Width() - 8) * static_cast<float>(i) / 24;
    const float y = mid - SubWaveShape(wave, static_cast<float>(i) / 24) * half;
    // The saw's and the square's jumps are straight down.
    if (i == 12 && (wave == 2 || wave == 3)) icon.push_back({x, wave == 2 ? bandTop : icon.back().y});
    icon.push_back({x, y});
  }
  canvas.Polyline(icon, hover ? Pal(Col::Highlight0) : Pal(Col::Curve0), 1.3f);
  canvas.Text(kSubWaveNames[wave], {box.left, box.top + 0.62f * box.Height(), box.right, box.bottom - 2},
              {9.5f, Pal(Col::Text0)});
}

OscSourceSwitch::OscSourceSwitch(EditorContext& context, int osc, bool lamp)
    : Widget(context, {}, kOscIds.source[static_cast<std::size_t>(std::clamp(osc, 0, 2))]), lamp_(lamp) {
  SetRedrawsOnHover(true);
  if (lamp)
    SetTooltip(
        "Sample: lit = this oscillator plays its sample, dark = its wavetable. Same switch as WT | SAMPLE on the "
        "GRANULAR tab. Drop a WAV on the oscillator display to load a sample.");
}

bool OscSourceSwitch::IsSampleSource() const {
  const ParamEdits* params = Context().Links().params;
  // The qualifier is needed, since the member of the same name hides the free function.
  return params && editor::IsSampleSource(params->Index(static_cast<ParamId>(Param())));
}

int OscSourceSwitch::SourceForClick(float x) const {
  const ParamEdits* params = Context().Links().params;
  const int from = params ? params->Index(static_cast<ParamId>(Param())) : 0;
  const ui::Rect box = StepperBand(Bounds());
  // The lamp ignores where it was clicked and inverts the present state; the switch takes the
  // right half, its middle included, as the sample.
  const int sample = lamp_ ? !editor::IsSampleSource(from) : x >= (box.left + box.right) / 2;
  // Sources 4 and 5 stay in their own pair: from 4, choosing the sample gives 5. From the others
  // the result is 0 or 1.
  return from == 4 || from == 5 ? sample + 4 : sample;
}

void OscSourceSwitch::OnMouseDown(const ui::MouseEvent& event) {
  ParamEdits* params = Context().Links().params;
  if (event.button != ui::Button::Left || !params || !HasParamFacts()) return;
  const auto id = static_cast<ParamId>(Param());
  const int to = SourceForClick(event.pos.x);
  // Clicking the half that is already chosen writes nothing, so it makes no edit.
  if (to != params->Index(id)) SetValueFromUser(params->Facts().ToNormalized(id, to));
}

void OscSourceSwitch::Draw(ui::Canvas& canvas) const {
  const ui::Rect box = StepperBand(Bounds());
  DrawFieldBox(canvas, Pal(), box, IsHovered(), 4);
  const bool sample = IsSampleSource();
  const ui::Color accent = Pal(Col::Accent3), dim = Pal(Col::Text2);
  if (lamp_) {
    if (sample) canvas.FillRoundRect(box.Inset(2), 3, accent);
    canvas.Text("SAMPLE", box, {9, sample ? kDark : dim});
    return;
  }
  const float mid = (box.left + box.right) / 2;
  const ui::Rect halves[] = {{box.left, box.top, mid, box.bottom}, {mid, box.top, box.right, box.bottom}};
  const char* const labels[] = {"WT", "SAMPLE"};
  for (int half = 0; half < 2; ++half) {
    const bool lit = (half == 1) == sample;
    if (lit) canvas.FillRoundRect(halves[half].Inset(2), 3, accent);
    canvas.Text(labels[half], halves[half], {9.5f, lit ? kDark : dim});
  }
}

OscEqFrame::OscEqFrame(EditorContext& context, int osc) : Widget(context, {}), osc_(std::clamp(osc, 0, 2)) {
  SetIgnoresMouse(true);
}

bool OscEqFrame::IsActive() const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return false;
  const auto n = static_cast<std::size_t>(osc_);
  // The absolute value counts a cut like a boost, and one band beyond the tolerance is enough.
  for (const ParamId id : {kOscIds.eqLow[n], kOscIds.eqMid[n], kOscIds.eqHigh[n]})
    if (std::abs(params->Plain(id)) > kFlatBand) return true;
  return false;
}

void OscEqFrame::Tick() {
  // Draw uses lit_, not the parameters, so the outline changes only together with the redraw
  // requested here.
  if (IsActive() != lit_) {
    lit_ = !lit_;
    SetDirty();
  }
}

void OscEqFrame::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  if (b.Width() < 4 || b.Height() < 4) return;
  canvas.StrokeRoundRect(b.Inset(0.5f), 5, lit_ ? ui::Rgba(236, 240, 250, 210) : ui::Rgba(220, 226, 236, 120),
                         lit_ ? 1.4f : 1.0f);
}

}  // namespace editor
