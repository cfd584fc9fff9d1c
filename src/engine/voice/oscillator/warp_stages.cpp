#include "engine/voice/oscillator/warp_stages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kvnode {
namespace {
constexpr float kSteepestSlope = 20;

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
}  // namespace

// At rest, a stage's type is neither pending nor fading and its amount stands on its target. Then an update with
// the same knobs changes nothing: the target approaches itself (Approach lands on the target, bit for bit), the
// type is asked for again and a jump sets what already stands. A chunk then changes nothing either: the fade stays
// at 1, the amount moves from its target to its target, and the chain is given the very stage it was last given
// (it keeps nothing but its stages and what it derives from them). So both are left out until a knob changes.
bool WarpStages::IsAtRest() const {
  return std::ranges::all_of(stages_, [](const Stage& stage) {
    return !stage.type.IsPending() && !stage.type.IsFading() && stage.knobType == stage.type.Current() &&
           std::isfinite(stage.target) && SameBits(stage.amount.from, stage.target) &&
           SameBits(stage.amount.to, stage.target);
  });
}

bool WarpStages::KeepsRest(const OscSettings& settings) const {
  for (int index = 0; index < WarpChain::kStages; ++index) {
    const Stage& stage = stages_[index];
    if (WarpTypeFromInt(settings.warpType[index]) != stage.knobType ||
        !SameBits(Clamp01(settings.warpAmount[index]), stage.target))
      return false;
  }
  return true;
}

void WarpStages::Update(const OscSettings& settings, float smoothing, bool atOnce) {
  if (resting_ && KeepsRest(settings)) return;
  resting_ = false;
  for (int index = 0; index < WarpChain::kStages; ++index) {
    Stage& stage = stages_[index];
    const WarpType type = WarpTypeFromInt(settings.warpType[index]);
    const float amount = Clamp01(settings.warpAmount[index]);
    stage.target = atOnce || type != stage.knobType ? amount : Approach(stage.target, amount, smoothing);
    stage.knobType = type;
    stage.type.Request(type);
    if (atOnce) {
      stage.type.JumpTo(type);
      stage.amount.JumpTo(amount);
    } else if (!IsWarpStageActive(stage.type.Current(), stage.amount.to)) {
      stage.type.SkipFadeOut();
    }
  }
}

void WarpStages::BeginChunk(const OscillatorRates& rates, int frames) {
  if (resting_) return;
  for (int index = 0; index < WarpChain::kStages; ++index) {
    Stage& stage = stages_[index];
    if (stage.type.BeginChunk(static_cast<float>(frames) / rates.warpFade)) stage.amount.JumpTo(stage.target);
    // The target of a stage that is fading out is meant for its next type.
    const float target = stage.type.IsPending() ? stage.amount.to : stage.target;
    stage.amount.MoveTo(Approach(stage.amount.to, target, rates.For(frames).quick));
    chain_.SetStage(
        index,
        {stage.type.Current(), {stage.amount.from, stage.amount.to}, {stage.type.Gain(0)[0], stage.type.Gain(1)[0]}});
  }
  resting_ = IsAtRest();
}

float WarpStages::WarpSlopeBound(float depth) const {
  if (!chain_.AnyStageActive()) return 1;
  float bound = 1;
  for (const Stage& stage : stages_) {
    const WarpType type = stage.type.Current();
    const auto slope = [&](float amount) {
      // A deeper copy reads a slowing stage slower still, so there the shallowest one counts.
      return Max(WarpSlope(type, ScaleWarpAmount(type, amount, depth)),
                 WarpSlope(type, ScaleWarpAmount(type, amount, 2 - depth)));
    };
    // A stage that slows the phase does so less while it fades.
    const float least = stage.type.IsFading() ? 1 : 0;
    bound *= Max(Max(slope(stage.amount.to), slope(stage.target)), least);
  }
  return Min(bound, kSteepestSlope);
}

}  // namespace kvnode
