#include "engine/voice/oscillator/warp_stages.h"

namespace kvnode {
namespace {
constexpr float kSteepestSlope = 20;
}

void WarpStages::Update(const OscSettings& settings, float smoothing, bool atOnce) {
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
