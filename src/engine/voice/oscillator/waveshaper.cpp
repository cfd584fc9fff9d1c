/*
 * Shapes the stereo signal of eight lanes with one curve whose type and amount follow their knobs.
 * Update takes the knob values, BeginChunk plans the type and oversampling fades, and Process then
 * runs the frames. For each frame NextDrive works out one drive that both channels share, and
 * ProcessSample applies the curve at the plain rate, between recursive up and down resamplers, or
 * as a blend of both. Curves and resamplers remember earlier samples, so frames must run in order.
 */
#include "engine/voice/oscillator/waveshaper.h"

#include <utility>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr float kClipDrive = 9, kFoldDrive = 5;  // Gain added at the full amount.
constexpr float kCrushFinestBits = 12, kCrushBitsLost = 10, kCrushLongestHold = 32;
constexpr float kFmInputLimit = 1.2f;

bool IsOversampled(ShaperType type) { return type == ShaperType::Clip || type == ShaperType::Fold; }

Float8 RoundAwayFromZero(Float8 x) { return CopySign(Floor(Abs(x) + 0.5f), x); }
Float8 FoldedTriangle(Float8 x) { return TriangleCycles<Float8>(0.25f * x); }

/// The mean of tanh from `previous` to `x`, which aliases far less than tanh itself.
Float8 AdaaTanh(Float8 x, Float8 previous) {
  // Below this step the difference of the integrals drowns in rounding, and the midpoint is the better estimate.
  constexpr float kShortestStep = 0.02f;
  const Float8 step = x - previous;
  const Float8 tail = Exp<Float8>(-2.0f * Abs(x)), previousTail = Exp<Float8>(-2.0f * Abs(previous));
  // log cosh x = |x| + log(1 + tail) - log 2; the logarithm of the ratio is 2 atanh(z), with |z| at most 1/3.
  const Float8 z = (tail - previousTail) / (2.0f + tail + previousTail), s = z * z;
  const Float8 logRatio = 2.0f * z * (1.0f + s * (1 / 3.f + s * (1 / 5.f + s * (1 / 7.f + s * (1 / 9.f + s / 11.0f)))));
  // Both log 2 terms cancel in the difference. With equal inputs this is 0 / 0, which the
  // selection below discards in favour of the midpoint.
  const Float8 mean = (Abs(x) - Abs(previous) + logRatio) / step;
  return Select(Abs(step) < kShortestStep, FastTanh<Float8>(0.5f * (x + previous)), mean);
}

}  // namespace

void Waveshaper::Reset() {
  channels_ = {};
  amount_ = samplesHeld_ = 0.0f;
}

void Waveshaper::ClearLane(int lane) {
  samplesHeld_[lane] = 0;
  for (Channel& channel : channels_) {
    for (CurveMemory* memory : {&channel.curve, &channel.topCurve})
      memory->lastInput[lane] = memory->lastOutput[lane] = memory->olderOutput[lane] = memory->held[lane] = 0;
    for (int stage = 0; stage < stages_; ++stage) {
      for (Float8& word : channel.up[stage].Memory()) word[lane] = 0;
      for (Float8& word : channel.down[stage].Memory()) word[lane] = 0;
    }
  }
}

// The top curve takes over the plain curve's memory, so its first mean starts from the latest
// input and not from 0.
void Waveshaper::ClearResamplers() {
  ++clears_;
  for (Channel& channel : channels_) {
    channel.up = {};
    channel.down = {};
    channel.topCurve = channel.curve;
  }
}

// Only records the request and tells whether it changed; BeginChunk decides when the stages
// follow. Factors other than 2, 4 and 8 mean none.
bool Waveshaper::SetOversampling(int factor) {
  const int wanted = factor == 8 ? 3 : factor == 4 ? 2 : factor == 2 ? 1 : 0;
  return std::exchange(wantedStages_, wanted) != wanted;
}

void Waveshaper::Update(int type, float amount, float smoothing, bool atOnce) {
  const auto wanted = static_cast<ShaperType>(std::clamp(type, 0, static_cast<int>(ShaperType::Fm)));
  // A new type takes its amount at once, since the old type's amount is no useful start for a
  // glide.
  setting_ = atOnce || wanted != knobType_ ? Clamp01(amount) : Approach(setting_, Clamp01(amount), smoothing);
  knobType_ = wanted;
  type_.Request(wanted);
  if (type_.Current() == ShaperType::Off) type_.SkipFadeOut();
  if (atOnce) {
    type_.JumpTo(wanted);
    snapsOversampling_ = true;
  }
}

// Puts the lane on its target, so that a new note doesn't glide from the amount left there before.
void Waveshaper::StartLane(int lane, float amountMod) { amount_[lane] = Clamp01(setting_ + amountMod); }

// Counts the sounding type and the one on the knob, so a change from Clip to Crush still answers
// true until Clip has faded out.
bool Waveshaper::WantsOversampling() const { return IsOversampled(type_.Current()) || IsOversampled(knobType_); }

void Waveshaper::BeginChunk(const OscillatorRates& rates, int frames, bool groupOversamples) {
  const float share = static_cast<float>(frames) / rates.changeFade;
  type_.BeginChunk(share);
  // For a single frame, because NextDrive moves the amount once per frame.
  amountCoefficient_ = rates.For(1).slow;
  rateRatio_ = rates.rateRatio;

  // A resampled sound that is heard fades out before its stages change, and in again through the new ones.
  const bool silent = oversampled_.from == 0 && oversampled_.to == 0;
  // The ramp tested here is still the last chunk's. If that one ran from 0.5 to 0, the old stages
  // stay for one more chunk, which runs from 0 to 0, and change in the next.
  if (stages_ != wantedStages_ && (silent || snapsOversampling_)) stages_ = wantedStages_;
  const ShaperType type = type_.Current();
  const float wanted =
      stages_ == wantedStages_ && stages_ > 0 && groupOversamples && type != ShaperType::Crush && type != ShaperType::Fm
          ? 1
          : 0;
  // Only at the start of a fade-in, when the filters hold sound from before they stopped. Later
  // their history belongs to the running signal.
  if (wanted > 0 && oversampled_.to == 0) ClearResamplers();
  oversampled_.MoveTo(MoveTowards(oversampled_.to, wanted, share));
  if (snapsOversampling_) oversampled_.JumpTo(wanted);
  snapsOversampling_ = false;
}

void Waveshaper::Process(FrameSpan span, const LaneSignal& amountMod, SourceRun& run) {
  if (type_.Current() == ShaperType::Off) {
    amount_ = Clamp01(setting_ + amountMod[span.begin]);
    // With the type off, the loop is still needed while the resampled path fades or is in use.
    if (oversampled_.from == 0 && oversampled_.to == 0) return;
  }
  for (int frame = span.begin; frame < span.end; ++frame) {
    const Drive drive = NextDrive(amountMod[frame], span.Progress(frame));
    const Float8 share = SmoothStep(oversampled_.At(span.Progress(frame)));
    run.left[frame] = ProcessSample(channels_[0], drive, run.left[frame], share);
    run.right[frame] = ProcessSample(channels_[1], drive, run.right[frame], share);
  }
  RecoverFromOverflow(span, run);
}

/// The resamplers are recursive, so a value that is not finite would stay in them for the rest of the note. For the
/// same reason it shows in the span's last frame, wherever it entered.
void Waveshaper::RecoverFromOverflow(FrameSpan span, SourceRun& run) {
  const int last = span.end - 1;
  // The sum tests both channels at once, and a lane broken in either is silenced in both for the
  // whole span.
  const LaneSet broken = LaneSet(IsFinite(run.left[last] + run.right[last]).Bits()).Others();
  for (int lane : broken) {
    ClearLane(lane);
    for (int frame = span.begin; frame < span.end; ++frame) run.left[frame][lane] = run.right[frame][lane] = 0;
  }
}

// Advances the amount and the hold counter, so it must run exactly once per frame, before either
// channel.
Waveshaper::Drive Waveshaper::NextDrive(Float8 amountMod, float progress) {
  amount_ = Lerp(amount_, Clamp01(setting_ + amountMod), amountCoefficient_);
  Drive drive{.mix = amount_ * type_.Gain(progress), .gain = 1.0f, .makeup = 1.0f, .takesSample = {}};
  switch (type_.Current()) {
    case ShaperType::Off: break;
    case ShaperType::Clip:
      drive.gain = 1.0f + kClipDrive * amount_;
      // Brings an input of 1 back to about 1 after the clipping.
      drive.makeup = 1.0f / FastTanh(drive.gain);
      break;
    case ShaperType::Fold: drive.gain = 1.0f + kFoldDrive * amount_; break;
    case ShaperType::Crush: {
      drive.gain = Exp2<Float8>(kCrushFinestBits - kCrushBitsLost * amount_);
      drive.makeup = 1.0f / drive.gain;
      drive.takesSample = samplesHeld_ == 0.0f;
      const Float8 hold = RoundAwayFromZero(Lerp(Float8(1.0f), kCrushLongestHold, amount_) * rateRatio_);
      // Counts from 0 to hold - 1. At amount 0.5 and a rate ratio of 1, 16.5 rounds to 17, so a
      // sample is taken every 17 frames.
      samplesHeld_ = Select(samplesHeld_ + 1.0f < hold, samplesHeld_ + 1.0f, 0.0f);
      break;
    }
    case ShaperType::Fm: drive.gain = amount_; break;
  }
  return drive;
}

Float8 Waveshaper::ProcessSample(Channel& channel, const Drive& drive, Float8 x, Float8 oversampledShare) {
  if (oversampled_.from == 0 && oversampled_.to == 0) return Shape(channel.curve, drive, x);
  if (IsOversampled(type_.Current())) {
    const Float8 top = Resample(channel, &drive, x);
    if (All(oversampledShare >= 1.0f)) {
      // The plain curve is skipped here, but Clip and Fold need the previous input once a fade-out
      // brings it back.
      channel.curve.lastInput = x;
      return top;
    }
    return Lerp(Shape(channel.curve, drive, x), top, oversampledShare);
  }
  const Float8 shaped = Shape(channel.curve, drive, x);
  // No drive is passed, as the signal is already shaped and must not meet the curve twice.
  return Lerp(shaped, Resample(channel, nullptr, shaped), oversampledShare);
}

/// Up through the remaining stages and down again, through the curve at the top if there is a drive.
Float8 Waveshaper::Resample(Channel& channel, const Drive* drive, Float8 x, int stage) const {
  if (stage >= std::min(stages_, kMostStages)) return drive ? Shape(channel.topCurve, *drive, x) : x;
  Float8 first, second;
  channel.up[stage].Process(x, first, second);
  // The first half-step must go through all higher stages before the second, since filters and
  // curve carry state. Two stages make four curve samples per input.
  first = Resample(channel, drive, first, stage + 1);
  second = Resample(channel, drive, second, stage + 1);
  return channel.down[stage].Process(first, second);
}

Float8 Waveshaper::Shape(CurveMemory& channel, const Drive& drive, Float8 x) const {
  Float8 y = x;
  switch (type_.Current()) {
    case ShaperType::Off: break;
    case ShaperType::Clip: y = AdaaTanh(x * drive.gain, channel.lastInput * drive.gain) * drive.makeup; break;
    case ShaperType::Fold:
      // Averages the fold at the midpoint from the last input and at the current one, which
      // softens the corners.
      y = 0.5f * (FoldedTriangle(0.5f * (x + channel.lastInput) * drive.gain) + FoldedTriangle(x * drive.gain));
      break;
    case ShaperType::Crush: {
      channel.held = Select(drive.takesSample, x, channel.held);
      const Float8 stepped = RoundAwayFromZero(channel.held * drive.gain) * drive.makeup;
      y = 0.5f * (stepped + channel.lastOutput);
      // Keeps the unaveraged step: a jump from 0 to 1 gives 0.5, then 1.
      channel.lastOutput = stepped;
      break;
    }
    case ShaperType::Fm: {
      const Float8 feedbackCycles = (channel.lastOutput + channel.olderOutput) * drive.gain / kTwoPi;
      // The input shifts the sine's phase by at most 0.6 cycles either way; the feedback uses the
      // last two outputs.
      y = SinCycles<Float8>(feedbackCycles + 0.5f * Clamp(x, -kFmInputLimit, kFmInputLimit));
      channel.olderOutput = channel.lastOutput;
      channel.lastOutput = y;
      break;
    }
  }
  channel.lastInput = x;
  return Lerp(x, y, drive.mix);
}

}  // namespace kvnode
