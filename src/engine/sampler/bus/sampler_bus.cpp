/*
 * Runs the summed sampler voices in place through a fixed chain: DC blocking, soft limiting,
 * optional level riding, sympathetic strings, stereo width, tone shaping with mechanical noise,
 * convolution and a second DC blocker. `Process` first moves the smoothed settings one step
 * towards their targets, and the later stages read them as members. `Prepare` has to run before
 * audio does, since the filter coefficients follow from the sample rate.
 */
#include "engine/sampler/bus/sampler_bus.h"

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr float kDcHz = 5, kAirHz = 5000, kBrightnessHz = 1600;
constexpr float kSmoothingSeconds = 0.03f;
constexpr float kAirGain = 0.7f, kSoftPedalShare = 0.35f;
/// A knob this close to its neutral place counts as being there.
constexpr float kDeadZone = 0.005f;

// Values outside the zone pass whole, not reduced by its width: 0.004 gives 0, but 0.006 stays
// 0.006.
float BeyondDeadZone(float x) { return Abs(x) > kDeadZone ? x : 0; }

}  // namespace

void SamplerBus::Prepare(double sampleRate) {
  // About 0.99935 at 48000 Hz. The clamp keeps the pole below 1, where the filter's memory would
  // no longer fade.
  dcPole_ = Clamp(1 - kTwoPi * kDcHz / static_cast<float>(sampleRate), 0.9f, 0.99999f);
  airCoefficient_ = OnePoleCoefficientForHz(kAirHz, sampleRate);
  brightnessCoefficient_ = OnePoleCoefficientForHz(kBrightnessHz, sampleRate);
  softPedalCoefficient_ = OnePoleCoefficientForHz(kMuffledHz, sampleRate);
  autoLevel_.Prepare(sampleRate);
  noise_.Prepare(sampleRate);
  convolver_.Prepare(sampleRate);
  Reset();
}

void SamplerBus::Reset() {
  inputDc_ = outputDc_ = {};
  autoLevel_.Reset();
  resonance_.Reset();
  for (ToneShelf* shelf : {&airShelf_, &brightnessShelf_, &highPass_, &softPedalShelf_}) shelf->Reset();
  noise_.Reset();
  convolver_.Reset();
}

void SamplerBus::Process(const Inputs& inputs, StereoSpan audio) {
  // One NaN or infinity silences the whole chunk, before it can enter the filters and delay lines,
  // whose feedback would keep it.
  if (!IsFinite(audio.Peak())) audio.Clear();
  Smooth(inputs, audio.frames);
  BlockDc(inputDc_, audio);
  SoftLimit(audio);
  if (context_.settings.autoNormalize) autoLevel_.Process(audio);

  if (sympathetic_ > 0) {
    resonance_.Process(inputs.heldKeys, sympathetic_, context_.sampleRate, audio);
  } else {
    resonance_.Reset();
  }
  // A spread of 0.5 is neutral, as it would give width 1; 0.75 gives 1.5.
  if (const float spread = context_.orchestra.panSpread; BeyondDeadZone(spread - 0.5f) != 0) audio.SetWidth(2 * spread);
  ShapeTone(audio);
  convolver_.Process(inputs.impulse, inputs.impulseMix, audio);
  BlockDc(outputDc_, audio);
}

void SamplerBus::Smooth(const Inputs& inputs, int frames) {
  const OrchestraSettings& orchestra = context_.orchestra;
  const float step = inputs.snap ? 1 : context_.ChunkCoefficient(kSmoothingSeconds, frames);
  // With the pedal option on, the strings ring only while the sustain pedal is down, and otherwise
  // fade out.
  const bool damped = orchestra.sympatheticPedal && !inputs.sustainPedal;
  sympathetic_ = Approach(sympathetic_, damped ? 0 : BeyondDeadZone(orchestra.sympathetic), step);
  air_ = Approach(air_, BeyondDeadZone(orchestra.air), step);
  // Centres the knob on 0: 0.75 becomes 0.5 and lifts the highs, 0.25 becomes -0.5 and cuts them.
  brightness_ = Approach(brightness_, 2 * BeyondDeadZone(orchestra.brightness - 0.5f), step);
  highPassShare_ = Approach(highPassShare_, orchestra.busHighPassHz > 1 ? 1 : 0, step);
  softPedalShare_ = Approach(softPedalShare_, inputs.softPedal ? kSoftPedalShare : 0, step);
}

void SamplerBus::ShapeTone(StereoSpan audio) {
  airShelf_.Process(airCoefficient_, 0, kAirGain * air_, audio);
  brightnessShelf_.Process(brightnessCoefficient_, 0, brightness_, audio);
  // Added after the air and brightness shelves, which therefore leave the noise alone, but before
  // the high-pass and the soft pedal, which shape it too.
  noise_.AddTo(audio);
  const float angularHz = kTwoPi * Clamp(context_.orchestra.busHighPassHz, 1, 0.45f * context_.sampleRate);
  // Subtracts the low-passed signal, so a share of 1 is a full high-pass and a smaller one fades
  // it in or out. A 100 Hz corner at 48000 Hz gives a coefficient of about 0.0129.
  highPass_.Process(angularHz / (angularHz + context_.sampleRate), -highPassShare_, 0, audio);
  softPedalShelf_.Process(softPedalCoefficient_, 0, -softPedalShare_, audio);
}

void SamplerBus::BlockDc(DcBlockers& blockers, StereoSpan audio) const {
  // Run on copies, which the samples written cannot alias: the filters' state then stays out of memory, and each
  // sample's feedback waits only for the one before it.
  DcBlocker<float> left = blockers[0], right = blockers[1];
  const float pole = dcPole_;
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] = left.Process(audio.left[i], pole);
    audio.right[i] = right.Process(audio.right[i], pole);
  }
  blockers = {left, right};
  // A non-finite output would feed back into every later sample, so both sides start afresh with
  // the next chunk.
  if (!IsFinite(blockers[0].lastOutput + blockers[1].lastOutput)) blockers = {};
}

}  // namespace kvnode
