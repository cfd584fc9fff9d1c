#include "engine/voice/oscillator/oscillator_output.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

/// A flat ramp's value, which At gives at every progress.
struct Steady {
  Float8 value;
  Float8 At(Float8) const { return value; }
};

void ScaleMidAndSide(Float8& left, Float8& right, Float8 midGain, Float8 sideGain) {
  const Float8 mid = 0.5f * midGain * (left + right), side = 0.5f * sideGain * (left - right);
  left = mid + side;
  right = mid - side;
}

}  // namespace

void OscillatorOutput::Gain::Set(int lane, float value, bool atOnce) {
  target[lane] = value;
  if (atOnce) to[lane] = value;
}

bool OscillatorOutput::Gain::IsUnity(LaneSet lanes) const {
  return !Any(((from != 1.0f) | (to != 1.0f)) & lanes.Mask());
}

void OscillatorOutput::SetLane(int lane, const OscLaneSettings& settings, float stackGain, bool atOnce) {
  touched_ = true;
  lanes_.Add(lane);
  // Each channel keeps the sine of an angle of itself and takes the cosine from the other: mono at a spread of 0,
  // untouched at 1.
  const float angle = (1 + settings.stereoSpread) / 8;
  const float same = SinCycles(angle), cross = SinCycles(0.25f - angle);
  mid_.Set(lane, Lerp(1.0f, same + cross, settings.stackMatrix), atOnce);
  side_.Set(lane, Lerp(1.0f, same - cross, settings.stackMatrix) * settings.width, atOnce);
  narrow_.Set(lane, settings.stereo, atOnce);
  stack_.Set(lane, stackGain, atOnce);
  left_.Set(lane, settings.level * Sqrt(Max(1 - settings.pan, 0)), atOnce);
  right_.Set(lane, settings.level * Sqrt(Max(1 + settings.pan, 0)), atOnce);
  velocitySens_.Set(lane, settings.velocitySens, atOnce);
}

void OscillatorOutput::ClearLane(int lane) {
  touched_ = true;
  lanes_.Remove(lane);
  dcLanes_.Remove(lane);
  left_.Set(lane, 0, true);
  right_.Set(lane, 0, true);
  leftDc_.lastInput[lane] = leftDc_.lastOutput[lane] = rightDc_.lastInput[lane] = rightDc_.lastOutput[lane] = 0;
}

// A chunk moves each gain from where it ends to its target, and only setting or clearing a lane writes a target (or
// where it ends). So a chunk with none of those before it leaves every gain standing on its target, both ends the
// same, and the chunk after it, with none of those before it either, would move each from its target to its target:
// that one is left out. Above all this spares a switched-off oscillator, whose lanes are set only as notes start.
void OscillatorOutput::BeginChunk(const OscillatorRates& rates) {
  dcPole_ = rates.outputDcPole;
  if (resting_ && !touched_) return;
  for (Gain* gain : {&mid_, &side_, &narrow_, &stack_, &left_, &right_, &velocitySens_}) gain->MoveTo(gain->target);
  resting_ = !std::exchange(touched_, false);
}

void OscillatorOutput::StartFade(int lane, float cyclesPerSample, float sampleRate) {
  constexpr float kShortestSeconds = 0.006f, kLongestSeconds = 0.05f;
  const float period = 1 / std::max(1.0f, std::abs(cyclesPerSample) * sampleRate);
  startFade_[lane] = 0;
  startFadeStep_[lane] = 1 / (std::clamp(period, kShortestSeconds, kLongestSeconds) * sampleRate);
}

LaneSet OscillatorOutput::AudibleLanes() const {
  return LaneSet((Abs(left_.from) + Abs(left_.to) + Abs(right_.from) + Abs(right_.to) > 0.0f).Bits());
}

void OscillatorOutput::ShapeStack(FrameSpan span, SourceRun& run) {
  if (mid_.IsUnity(lanes_) && side_.IsUnity(lanes_) && All(startFade_ == 1.0f)) return;
  const ChunkRamp<Float8> mid = mid_, side = side_;
  Float8 started = startFade_;
  for (int frame = span.begin; frame < span.end; ++frame) {
    const Float8 fade = SmoothStep(started), progress = span.Progress(frame);
    started = Min(started + startFadeStep_, 1.0f);
    ScaleMidAndSide(run.left[frame], run.right[frame], fade * mid.At(progress), fade * side.At(progress));
  }
  startFade_ = started;
}

void OscillatorOutput::Narrow(FrameSpan span, SourceRun& run) const {
  if (narrow_.IsUnity(lanes_)) return;
  const auto apply = [&](auto narrow) {
    for (int frame = span.begin; frame < span.end; ++frame)
      ScaleMidAndSide(run.left[frame], run.right[frame], 1.0f, narrow.At(span.Progress(frame)));
  };
  narrow_.IsFlat() ? apply(Steady{narrow_.from}) : apply(ChunkRamp<Float8>(narrow_));
}

void OscillatorOutput::BlockDc(LaneSet switchOn, int frames, SourceRun& run) {
  dcLanes_ = LaneSet(dcLanes_.Bits() | switchOn.Bits());
  if (!dcLanes_.Any()) return;
  const Mask8 on = dcLanes_.Mask();
  DcBlocker<Float8> left = leftDc_, right = rightDc_;
  for (int frame = 0; frame < frames; ++frame) {
    run.left[frame] = Select(on, left.Process(Select(on, run.left[frame], 0.0f), dcPole_), run.left[frame]);
    run.right[frame] = Select(on, right.Process(Select(on, run.right[frame], 0.0f), dcPole_), run.right[frame]);
  }
  leftDc_ = left;
  rightDc_ = right;
}

void OscillatorOutput::ApplyStackGain(int frames, SourceRun& run) const {
  if (stack_.IsUnity(lanes_)) return;
  const FrameSpan span = FrameSpan::Whole(frames);
  for (int frame = 0; frame < frames; ++frame) {
    run.left[frame] *= stack_.At(span.Progress(frame));
    run.right[frame] *= stack_.At(span.Progress(frame));
  }
}

void OscillatorOutput::ApplyLevel(const VoiceChunk& chunk, SourceRun& run) const {
  const auto apply = [&](auto left, auto right, auto velocitySens) {
    const FrameSpan span = FrameSpan::Whole(chunk.frames);
    for (int frame = 0; frame < span.end; ++frame) {
      const Float8 progress = span.Progress(frame), sens = velocitySens.At(progress);
      // A positive sensitivity quietens soft notes, a negative one hard notes.
      const Float8 velocityGain = 1.0f + sens * chunk.velocity[frame] - Max(sens, 0.0f);
      run.left[frame] *= velocityGain * left.At(progress);
      run.right[frame] *= velocityGain * right.At(progress);
    }
  };
  // Mostly the gains hold still through a chunk, and then every frame takes the same ones.
  if (left_.IsFlat() && right_.IsFlat() && velocitySens_.IsFlat())
    return apply(Steady{left_.from}, Steady{right_.from}, Steady{velocitySens_.from});
  apply(ChunkRamp<Float8>(left_), ChunkRamp<Float8>(right_), ChunkRamp<Float8>(velocitySens_));
}

}  // namespace kvnode
