/*
 * Renders the unison copies of a group of lanes in parallel, one vector element per lane. `Take`
 * transposes each lane's stack into rows, where a row holds the same copy of every lane; `Render`
 * goes through all rows for each frame, and each channel reads its layers with feedback, warp and
 * sync before its gain is applied. Phases advance inside the rows, so `GiveBack` must copy them
 * out before the next `Begin`. The histories stay here from chunk to chunk, tied to lane and copy
 * number.
 */
#include "engine/voice/oscillator/lane_reader.h"

#include "dsp/fast_math.h"
#include "dsp/xorshift.h"

namespace kvnode {
namespace {

/// What a lane reads in a layer that it does not use: a silent frame of two samples, with its guards.
constexpr float kSilentTaps[5] = {};
// This shift leaves an index of 0 or 1, and four taps from there stay within the five zeros.
constexpr int kSilentIndexShift = 31;

/// Of the sum of the last two outputs, in cycles at full feedback.
constexpr float kFeedbackDepth = 0.25f;

void SetLane(Int8& lanes, int lane, FixedPhase phase) { lanes[lane] = static_cast<std::int32_t>(phase); }

void SetLane(ChunkRamp<Float8>& lanes, int lane, ChunkRamp<float> ramp) {
  lanes.from[lane] = ramp.from;
  lanes.to[lane] = ramp.to;
}

Float8 WrapsOf(Int8 phase, Int8 step) {
  const Int8 next = phase + step;
  // As signed numbers, phases in the upper half of a cycle are negative, so a forward wrap goes
  // from negative to non-negative. From 0.95 with a step of 0.1 the next phase is 0.05, and 0.05 /
  // 0.1 says that the cycle ended half a sample before the next frame.
  const Mask8 wrapped = (phase < 0) & (next > -1);
  return Select(wrapped, ToFloat(next) / Max(ToFloat(step), 1.0f), -1.0f);
}

}  // namespace

/// What all copies share in one frame.
struct LaneReader::Moment {
  const ReadStyle& style;
  const PhaseInputs& inputs;
  int frame;
  float progress;
  bool hasFeedback;
  Float8 feedback;
  bool anyRestart;
  Mask8 restarts;
  Float8 sinceRestart;
};

void LaneReader::Seed(std::uint32_t seed) {
  // A xorshift state of zero would stay zero, hence the low bit that is always set.
  for (int lane = 0; lane < kGroupLanes; ++lane) SetLane(jitterState_, lane, MixBits(seed + lane) | 1);
}

void LaneReader::ClearLane(int lane) {
  for (auto* histories : {&leftHistory_, &rightHistory_}) {
    for (History& history : *histories) {
      history.feedback.lastInput[lane] = history.feedback.lastOutput[lane] = 0;
      history.olderFeedback[lane] = history.syncCarry[lane] = 0;
    }
  }
}

void LaneReader::Begin() {
  rowCount_ = 0;
  jitterOctaves_ = 0.0f;
  stereoLanes_ = {};
}

void LaneReader::AddRow() {
  Row& row = rows_[rowCount_++];
  row.left = row.right = {};
  row.rightRestart = 0;
  row.warpDepth = 1.0f;
  row.layerCount = 0;
}

void LaneReader::Take(int lane, const StackPlan& stack) {
  while (rowCount_ < stack.count) AddRow();
  SetLane(offset_, lane, stack.offset);
  SetLane(offsetStep_, lane, stack.offsetStep);
  cornerIncrement_[lane] = stack.cornerIncrement;
  jitterOctaves_[lane] = stack.jitterOctaves;
  trueStereo_ = stack.trueStereo;
  if (stack.stereo) stereoLanes_.Add(lane);

  for (int index = 0; index < stack.count; ++index) {
    const CopyPlan& copy = stack.copies[index];
    Row& row = rows_[index];
    SetLane(row.left.phase, lane, copy.phase);
    SetLane(row.left.step, lane, copy.step);
    SetLane(row.left.gain, lane, copy.leftGain);
    SetLane(row.right.phase, lane, copy.rightPhase);
    SetLane(row.right.step, lane, copy.rightStep);
    SetLane(row.right.gain, lane, copy.rightGain);
    SetLane(row.rightRestart, lane, copy.rightRestart);
    row.warpDepth[lane] = copy.warpDepth;

    const auto& layers = copy.mix.Layers();
    // A new layer starts out silent in all lanes, so a lane with fewer layers, or one not taken,
    // reads zeros and no stale pointer.
    for (; row.layerCount < layers.size(); ++row.layerCount) {
      Layer& silent = row.layers[row.layerCount];
      silent.firstTap.fill(kSilentTaps);
      silent.indexShift = kSilentIndexShift;
      silent.weight = {};
    }
    for (int layer = 0; layer < layers.size(); ++layer) {
      // Starts one sample early: index i loads samples i - 1 to i + 2, and the second tap is
      // sample i.
      row.layers[layer].firstTap[lane] = layers[layer].frame - 1;
      row.layers[layer].indexShift[lane] = layers[layer].indexShift;
      SetLane(row.layers[layer].weight, lane, layers[layer].weight);
    }
  }
}

void LaneReader::GiveBack(int lane, StackPlan& stack) const {
  for (int index = 0; index < stack.count; ++index) {
    const Row& row = rows_[index];
    stack.copies[index].phase = static_cast<FixedPhase>(row.left.phase[lane]);
    // The right channel of a mono stack may not have moved in this chunk, so it takes over the
    // left phase.
    stack.copies[index].rightPhase = static_cast<FixedPhase>((stack.stereo ? row.right : row.left).phase[lane]);
  }
}

[[gnu::flatten]] void LaneReader::Render(FrameSpan span, const ReadStyle& style, const PhaseInputs& inputs,
                                         SourceRun& out) {
  for (int frame = span.begin; frame < span.end; ++frame) {
    const Float8 sinceRestart = inputs.master ? (*inputs.master)[frame] : -1.0f;
    const Mask8 restarts = (sinceRestart >= 0.0f) & inputs.syncedLanes.Mask();
    RenderFrame({.style = style,
                 .inputs = inputs,
                 .frame = frame,
                 .progress = span.Progress(frame),
                 .hasFeedback = inputs.feedback.from > 0 || inputs.feedback.to > 0,
                 .feedback = inputs.feedback.At(span.Progress(frame)) * kFeedbackDepth,
                 .anyRestart = Any(restarts),
                 .restarts = restarts,
                 .sinceRestart = sinceRestart},
                out);
    offset_ += offsetStep_;
  }
}

void LaneReader::RenderFrame(const Moment& now, SourceRun& out) {
  const PhaseInputs& inputs = now.inputs;
  const Int8 leftOffset = inputs.modLeft ? offset_ + ToFixedPhase(inputs.modLeft[now.frame]) : offset_;
  const Int8 rightOffset = inputs.modRight ? offset_ + ToFixedPhase(inputs.modRight[now.frame]) : offset_;
  const bool jitters = Any(jitterOctaves_ > 0.0f);
  Float8 leftSum{}, rightSum{};

  for (int index = 0; index < rowCount_; ++index) {
    Row& row = rows_[index];
    Int8 jitter = 0;
    if (jitters) {
      jitterState_ = XorshiftStep(jitterState_);
      // The state scales to -1..1, so a lane with 1 octave varies between half and double its
      // step; a draw of 0.5 adds 2^0.5 - 1, about 0.41 of the step.
      jitter = ScalePhase(row.left.step, FastExp2(ToFloat(jitterState_) * 0x1p-31f * jitterOctaves_) - 1.0f);
    }
    // Must come before `RenderChannel` moves the phase, and include the jitter, so that followers
    // restart where this copy really wraps.
    if (index == 0 && inputs.wraps) (*inputs.wraps)[now.frame] = WrapsOf(row.left.phase, row.left.step + jitter);

    const Float8 left =
        RenderChannel(now, row, row.left, leftHistory_[index], leftOffset, row.left.step + jitter, nullptr);
    Float8 right = left;
    // One stereo lane makes the right channel run for all; mono lanes then discard it and keep the
    // left sample.
    if (stereoLanes_.Any()) {
      const Float8 own = RenderChannel(now, row, row.right, rightHistory_[index], rightOffset, row.right.step + jitter,
                                       trueStereo_ ? &row.rightRestart : nullptr);
      right = Select(stereoLanes_.Mask(), own, left);
    }
    leftSum += left * row.left.gain.At(now.progress);
    rightSum += right * row.right.gain.At(now.progress);
  }
  out.left[now.frame] = leftSum;
  out.right[now.frame] = rightSum;
}

/// Reads one sample and moves the channel on. Hard sync restarts it at `restart`, or at 0 when that is null.
Float8 LaneReader::RenderChannel(const Moment& now, const Row& row, Channel& channel, History& history, Int8 offset,
                                 Int8 step, const Int8* restart) const {
  // Two outputs are summed so that one which flips its sign at every sample cancels out and does
  // not feed itself.
  if (now.hasFeedback) offset += ToFixedPhase(now.feedback * (history.feedback.lastOutput + history.olderFeedback));
  Float8 sample = ReadWarped(now, row, channel.phase + offset) + history.syncCarry;
  history.syncCarry = 0.0f;
  channel.phase += step;

  if (now.anyRestart) {
    // The jump falls between this sample and the next; each takes its part of a band-limited step.
    const Float8 after = now.sinceRestart, before = 1.0f - after;
    // `channel.phase` has already moved by `step`; going back by `runOn` gives the old phase at
    // the moment of the restart.
    const Int8 runOn = ScalePhase(step, after), start = restart ? *restart : 0;
    const Float8 jump = ReadWarped(now, row, start + offset) - ReadWarped(now, row, channel.phase - runOn + offset);
    const Float8 halfJump = Select(now.restarts, 0.5f * jump, 0.0f);
    // If the restart falls 0.25 of a sample before the next frame, this sample gains 0.0625 of
    // half the jump and the next one loses 0.5625 of it.
    sample += halfJump * after * after;
    history.syncCarry = -halfJump * before * before;
    channel.phase = SelectInt(now.restarts, start + runOn, channel.phase);
  }

  if (now.hasFeedback) {
    // Saved first, because `Process` replaces `lastOutput`.
    history.olderFeedback = history.feedback.lastOutput;
    history.feedback.Process(sample, now.inputs.feedbackDcPole);
  }
  return sample;
}

Float8 LaneReader::ReadWarped(const Moment& now, const Row& row, Int8 phase) const {
  // Skipping the warp also keeps all 32 bits of the phase; the way through cycles keeps at most
  // 24.
  if (!now.style.warp.AnyStageActive()) return ReadMix(now, row, phase);
  const WarpedPhases warped =
      now.style.warp.ApplyWithSeam(ToCycles(phase), now.progress, row.warpDepth, cornerIncrement_);
  const Float8 sample = ReadMix(now, row, ToFixedPhase(warped.phase)) * warped.gain;
  return warped.hasSeam ? sample + ReadMix(now, row, ToFixedPhase(warped.seamPhase)) * warped.seamGain : sample;
}

Float8 LaneReader::ReadMix(const Moment& now, const Row& row, Int8 phase) {
  Float8 sum{};
  for (const Layer& layer : std::span(row.layers).first(row.layerCount)) {
    alignas(Int8) std::uint32_t index[kGroupLanes];
    // Lanes may read frames of different sizes, so each has its own shift. For 2048 samples it is
    // 21: the top 11 bits are the index, and shifting left by 11 leaves the fraction. A quarter
    // cycle gives index 512 and fraction 0.
    Int8(_mm256_srlv_epi32(phase.v, layer.indexShift.v)).Store(index);
    const Float8 fraction = ToCycles(_mm256_sllv_epi32(phase.v, (32 - layer.indexShift).v));
    const Taps8 taps = LoadTaps([&](int lane) { return layer.firstTap[lane] + index[lane]; });
    sum += InterpolateTaps(taps, fraction, now.style.cubic) * layer.weight.At(now.progress);
  }
  return sum;
}

}  // namespace kvnode
