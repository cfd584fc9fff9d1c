/*
 * Multiplies the input by a tuned carrier, or shifts it through a pair of phase-split signals, and
 * blends the result with the dry input. Process copies the dry signal, removes bass, modulates and
 * mixes, in that order. Two kinds of switch are hidden differently: a new carrier voicing waits
 * for a dip of the wet signal, since the one carrier holds a single voicing, while a new shifter
 * mode is crossfaded with the old. The carrier's phase outlives Start, and only RestartModulation
 * resets it.
 */
#include "engine/effects/modulation/ring_mod.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 0.1f, kHighestHz = 20000;
constexpr float kLowestHighPassHz = 10, kHighestHighPassHz = 2000;
constexpr double kStereoGlideSeconds = 0.015, kEnvelopeReleaseSeconds = 0.05;
/// Below this rate the right carrier's offset glides as at this rate.
constexpr double kLowestTimedRate = 8000;

// The mode is a separate argument because Modulate passes the one that voicing_ currently holds,
// which need not be the one in the settings.
float BaseHzOf(const RingModSettings& settings, RingSacred sacred, const FxContext& context) {
  return Clamp(sacred == RingSacred::TeslaTracking ? context.trackingHz : settings.frequencyHz, kLowestHz, kHighestHz);
}

}  // namespace

void RingMod::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  gliding_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  stereoCycles_.Prepare(kStereoGlideSeconds, std::max(sampleRate, kLowestTimedRate));
  voicing_.Prepare(kShallowSwitchFade, sampleRate);
  shifter_.Prepare(sampleRate);
  carrier_.Prepare(sampleRate);
  for (PhaseSplitter& splitter : splitters_) splitter.Prepare(sampleRate);
}

void RingMod::Advance(const FxParams& params, const FxContext& context, int count) {
  CatchUp(params, context, count / sampleRate_);
}

void RingMod::CatchUp(const FxParams& params, const FxContext& context, double seconds) {
  const RingModSettings& settings = params.ringMod;
  // Select precedes Tune, whose limit depends on the chosen ratios. The bare settings are used
  // here, without glide or envelope: 0.01 s at 200 Hz moves the base by two cycles.
  carrier_.Select(settings.sacred, settings.shape);
  carrier_.Tune(BaseHzOf(settings, settings.sacred, context));
  carrier_.Advance(seconds * sampleRate_);
}

void RingMod::Start(const FxParams& params, const FxContext& context, FxStart start) {
  const RingModSettings& settings = params.ringMod;
  mix_.Start(settings.mix, start);
  gliding_.Reset();
  stereoCycles_.Reset();
  // Starting the ramps at their targets keeps the first chunk from gliding in from the values of
  // an earlier run.
  lastHz_ = BaseHzOf(settings, settings.sacred, context);
  lastEnvelopeAmount_ = Clamp01(settings.envelope);
  voicing_.JumpTo({settings.sacred, settings.shape});
  shifter_.JumpTo(settings.shifter);
  highPass_ = {};
  envelope_ = {};
  for (PhaseSplitter& splitter : splitters_) splitter.Reset();
}

void RingMod::RemoveBass(float hz, StereoSpan audio) {
  // The clamp means that some high-pass is always at work. A constant offset in the input would
  // otherwise be multiplied into an audible carrier tone.
  const float coefficient = OnePoleCoefficientForHz(Clamp(hz, kLowestHighPassHz, kHighestHighPassHz), sampleRate_);
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] = highPass_[0].HighPass(audio.left[i], coefficient);
    audio.right[i] = highPass_[1].HighPass(audio.right[i], coefficient);
  }
}

float RingMod::Multiplier(float offset, float sub, float bell) const {
  float multiplier = carrier_.Partials(offset);
  // The subharmonics trade places with the partials, whereas the bell below multiplies whatever
  // results, as a second ring modulation.
  if (sub > 0) multiplier = multiplier * FadingPower(sub) + carrier_.Subharmonics() * RisingPower(sub);
  if (bell > 0) {
    // Shrinking the amount, not just the bell's wave, also gives the plain multiplier its share
    // back as the bell nears the limit.
    bell *= carrier_.BellPresence();
    multiplier *= FadingPower(bell) + carrier_.Bell() * RisingPower(bell);
  }
  return multiplier;
}

float RingMod::BlendSidebands(int channel, float input, float ringed, float offset, float currentShare) {
  const PhaseSplitter::Outputs split = splitters_[channel].Process(input);
  const float phase = carrier_.BasePhase() + offset;
  // A quarter cycle ahead makes the first sine a cosine. The sum and difference of the two
  // products each cancel one sideband: 440 Hz with a 100 Hz base gives 540 Hz up or 340 Hz down.
  // Only the base phase counts, so shape, sub and bell are heard in ring mode alone.
  const float even = split.inPhase * SinCycles(phase + 0.25f), odd = split.quadrature * SinCycles(phase);
  const auto outputOf = [&](RingShifter shifter) {
    return shifter == RingShifter::Ring ? ringed : shifter == RingShifter::SidebandUp ? even - odd : even + odd;
  };
  return Lerp(outputOf(shifter_.Previous()), outputOf(shifter_.Current()), currentShare);
}

void RingMod::Modulate(const RingModSettings& settings, const FxContext& context, StereoSpan audio) {
  const int frames = audio.frames;
  // Each ramp begins where the last chunk's ended, so the pitch has no step at a chunk boundary.
  const ChunkRamp hz(lastHz_, BaseHzOf(settings, voicing_.Current().sacred, context), frames);
  const ChunkRamp envelopeAmount(lastEnvelopeAmount_, Clamp01(settings.envelope), frames);
  lastHz_ = hz.To();
  lastEnvelopeAmount_ = envelopeAmount.To();
  const ChunkRamp sub = gliding_.Next(Gliding::Sub, Clamp01(settings.sub), frames);
  const ChunkRamp bell = gliding_.Next(Gliding::Bell, Clamp01(settings.bell), frames);
  // A full setting puts the right carrier a quarter cycle, or 90 degrees, ahead of the left.
  const ChunkRamp stereoCycles = Glide(stereoCycles_, 0.25f * Clamp01(settings.stereo90), frames);
  const float release = OnePoleCoefficient(kEnvelopeReleaseSeconds, sampleRate_);
  // The mode being faded out counts too, so the splitters run until its tail is gone.
  const bool shifts = shifter_.Current() != RingShifter::Ring || shifter_.Previous() != RingShifter::Ring;
  // Idle splitters are kept clear, so that the next sideband mode does not begin with old audio.
  if (!shifts)
    for (PhaseSplitter& splitter : splitters_) splitter.Reset();

  for (int i = 0; i < frames; ++i) {
    const float level = envelope_.Follow(Max(Abs(audio.left[i]), Abs(audio.right[i])), 1, release);
    // The louder channel raises the pitch for both: an amount of 0.5 at level 1 turns 200 Hz into
    // 300 Hz. Tuning comes before the waves are read, as their edges are smoothed according to the
    // current frequency.
    carrier_.Tune(hz(i) * (1 + envelopeAmount(i) * level));
    // Taken once a sample, outside the channel loop, so that both channels stand at the same point
    // of the crossfade.
    const float share = shifter_.NextShare();
    for (int channel = 0; channel < 2; ++channel) {
      float& sample = audio.Channel(channel)[i];
      const float offset = channel == 0 ? 0 : stereoCycles(i);
      const float ringed = sample * Multiplier(offset, sub(i), bell(i));
      sample = shifts ? BlendSidebands(channel, sample, ringed, offset, share) : ringed;
    }
    // The phase moves only after both channels have read it.
    carrier_.Advance(1);
  }
}

/// While the wet signal dips for a switch, the dry one makes up for it.
void RingMod::MixWithDry(float mix, StereoSpan wet, StereoSpan dry) {
  const ChunkRamp share = mix_.Next(mix, wet.frames);
  for (int i = 0; i < wet.frames; ++i) {
    // This is the only place that steps the fade. At a dip of 0 the wet gain is 0 whatever the
    // mix.
    const float dip = voicing_.Fade().Next();
    const float dryGain = FadingPower(dip * share(i)), wetGain = dip * RisingPower(share(i));
    wet.left[i] = dryGain * dry.left[i] + wetGain * wet.left[i];
    wet.right[i] = dryGain * dry.right[i] + wetGain * wet.right[i];
  }
}

void RingMod::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  const RingModSettings& settings = params.ringMod;
  voicing_.Follow({settings.sacred, settings.shape});
  // The voicing is fixed for the whole chunk, so the carrier's ratios and shape change only
  // between chunks.
  carrier_.Select(voicing_.Current().sacred, voicing_.Current().shape);
  shifter_.Follow(settings.shifter);

  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  // Runs after the dry copy is taken, so the dry signal keeps its bass.
  RemoveBass(settings.highPassHz, audio);
  Modulate(settings, context, audio);
  MixWithDry(settings.mix, audio, dry);
}

}  // namespace kvnode
