/*
 * Renders one cycle of an LFO as a row of points and publishes it to the store from which other
 * displays draw it. LfoPictureValue gives the shape at a phase, SampleLfoCycle spreads it over the
 * points, and SmoothCycle runs a one-pole filter round the cycle. PublishLfoCurve compares the
 * present inputs with those it last rendered from and renders only on a difference.
 * CurrentSourceCurve brings a slot up to date before handing it out.
 */
#include "editor/modsources/preview_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/editor_context.h"
#include "editor/links/param_edits.h"
#include "editor/modsources/env_curve_source.h"
#include "editor/modsources/lfo_display.h"
#include "engine/modulation/lfo.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"

namespace editor {
namespace {

// Positions in the "Shape" menu that need their own picture; they must follow the menu's order.
// Other indexes go to FixedLfoValue.
constexpr int kSampleAndHoldMenu = 4, kCustomMenu = 5, kStepMenu = 6, kSmoothRandomMenu = 8;
constexpr float kNoSmoothing = 0.01f, kSlowestRate = 0.01f;
constexpr float kRateSteps = 64;  ///< A smoothed picture follows the rate in steps of 1/64 Hz.
constexpr int kSettlingTurns = 4;
constexpr float kLastPhase = 0.9999f;

/// What an LFO's picture was last rendered from, in this window.
struct LfoPictureInputs {
  int menu = -1;
  bool unipolar = false;
  LfoSmoothing smoothing;
  LfoUserShape user;
  bool operator==(const LfoPictureInputs&) const = default;
};

// Kept per editor context: the inputs of each LFO's last picture and the store's change count just
// after it was published.
struct PublishedLfoPictures {
  std::array<LfoPictureInputs, LfoParamIds::kCount> inputs;
  std::array<uint32_t, LfoParamIds::kCount> changes{};
};

}  // namespace

float LfoPictureValue(int shapeMenuIndex, float phase, const LfoUserShape& user, bool unipolar) {
  const float x = std::clamp(phase, 0.0f, 1.0f);
  switch (shapeMenuIndex) {
    case kSampleAndHoldMenu: return x <= 1.0f / (kLfoTableSize - 1) ? -0.3f : 0.6f;
    case kCustomMenu: return ReadLfoTable(user.table, x);
    case kStepMenu: return std::clamp(StepSeqValueAt(user.table, user.steps, x, unipolar), -1.0f, 1.0f);
    case kSmoothRandomMenu: {
      // An S-curve from 0.6 down to -0.3: at x = 0.5, s is 0.5 and the value 0.15.
      const float s = (3 - 2 * x) * x * x;
      return (1 - s) * 0.6f - s * 0.3f;
    }
    default: {
      // The fixed waves; a cycle's end is drawn as the last moment before it starts again.
      const std::optional<float> value = FixedLfoValue(shapeMenuIndex, std::min(x, kLastPhase));
      // An index that FixedLfoValue does not know is drawn as a sine.
      return value ? *value : std::sin(6.28318531f * x);
    }
  }
}

// With dt equal to tau the share is about 0.63. The floor on tau avoids a division by zero, so a
// tau of 0 gives a share of 1 for any ordinary dt: the value follows at once.
float OnePoleShare(float dt, float tau) { return std::clamp(1 - std::exp(-dt / std::max(tau, 1e-6f)), 0.0f, 1.0f); }

void SmoothCycle(std::span<float> values, float share) {
  if (values.empty()) return;
  // The cycle repeats, so the point before the first is the last one. Starting there shortens the
  // settling.
  float state = values.back();
  // The settling turns only read the values; writing them here would smooth them again on each
  // turn. With values 0 and 1 and a share of 0.5 the kept turn gives about 0.33 and 0.67.
  for (int turn = 0; turn < kSettlingTurns; ++turn)
    for (const float v : values) state += (v - state) * share;
  for (float& v : values) v = state += (v - state) * share;
}

bool LfoSmoothing::Smooths() const { return smooth > kNoSmoothing; }

void SampleLfoCycle(std::span<float> values, int shapeMenuIndex, const LfoUserShape& user, bool unipolar, float smooth,
                    float rateHz) {
  const auto count = static_cast<float>(values.size());
  // The phase stops one step short of 1, since the next cycle's first point stands there: four
  // points lie at 0, 0.25, 0.5 and 0.75.
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = LfoPictureValue(shapeMenuIndex, static_cast<float>(i) / count, user, unipolar);
  if (smooth > kNoSmoothing && !values.empty()) {
    // Seconds between two points: 128 points at 2 Hz are 1/256 s apart.
    const float dt = 1.0f / count / std::max(rateHz, kSlowestRate);
    SmoothCycle(values, OnePoleShare(dt, kvnode::UnitToFreqRatio(smooth)));
  }
}

LfoSmoothing LfoSmoothingNow(EditorContext& context, int lfo) {
  const ParamEdits* params = context.Links().params;
  if (!params || lfo < 0 || lfo >= LfoParamIds::kCount) return {};
  const auto l = static_cast<size_t>(lfo);
  LfoSmoothing now{.smooth = static_cast<float>(params->Plain(kLfoIds.smooth[l]))};
  if (now.Smooths()) {
    const EngineReadouts* engine = context.Links().engine;
    const float rate = engine ? engine->lfos[l].rateHz.Get() : 1.0f;
    // Rounding keeps small drifts of the rate from causing a new picture: 2.01 Hz becomes 129/64.
    // The floor of 0.01 rounds up to 1/64, so the result is not 0, and a rate that is not finite
    // counts as 1 Hz. Without smoothing the rate stays 0 and its changes are ignored.
    now.rate = std::round(std::max(std::isfinite(rate) ? rate : 1.0f, kSlowestRate) * kRateSteps) / kRateSteps;
  }
  return now;
}

SourceCurve RenderLfoPicture(int shapeMenuIndex, const LfoUserShape& user, bool unipolar, float smooth, float rateHz) {
  SourceCurve points{};
  SampleLfoCycle(points, shapeMenuIndex, user, unipolar, smooth, rateHz);
  return points;
}

void PublishLfoCurve(EditorContext& context, int lfo) {
  SourceCurveTables* store = context.Links().sourceCurves;
  const ParamEdits* params = context.Links().params;
  const ShapeEdits* shapes = context.Links().shapes;
  const int slot = SourceCurveTables::LfoSlot(lfo);
  // The slot must be tested before `lfo` is used as an index below.
  if (!store || !params || !shapes || slot < 0) return;
  const auto l = static_cast<size_t>(lfo);
  LfoPictureInputs now{.menu = params->Index(kLfoIds.shape[l]),
                       .unipolar = params->IsOn(kLfoIds.polarity[l]),
                       .smoothing = LfoSmoothingNow(context, lfo)};
  // Only a drawn or stepped shape reads the tables.
  if (now.menu == kCustomMenu || now.menu == kStepMenu) now.user = shapes->UserShape(lfo);
  PublishedLfoPictures& published = context.State<PublishedLfoPictures>();
  // Another window of the instance may have published since: then this one renders again too.
  if (store->Find(slot) && published.inputs[l] == now && store->ChangeCount(slot) == published.changes[l]) return;
  store->Publish(slot, RenderLfoPicture(now.menu, now.user, now.unipolar, now.smoothing.smooth, now.smoothing.rate));
  published.inputs[l] = now;
  // Read after publishing, so that this window's own change is not taken for another window's.
  published.changes[l] = store->ChangeCount(slot);
}

// LFO slots double as LFO numbers, and the envelopes' slots follow them. Any other slot publishes
// nothing and goes straight to the store's lookup.
const SourceCurve* CurrentSourceCurve(EditorContext& context, int slot) {
  SourceCurveTables* store = context.Links().sourceCurves;
  if (!store) return nullptr;
  if (SourceCurveTables::IsLfoSlot(slot))
    PublishLfoCurve(context, slot);
  else if (slot >= SourceCurveTables::kLfoSlots && slot < SourceCurveTables::kSlots)
    PublishEnvelopeCurve(context, slot - SourceCurveTables::kLfoSlots);
  return store->Find(slot);
}

}  // namespace editor
