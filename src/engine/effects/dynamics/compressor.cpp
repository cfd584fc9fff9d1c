/*
 * Compresses a stereo chunk by the level of a key signal. NextChunk turns the targets into gliding
 * values, FilterKey takes the lows out of a copy of the key, and Compress follows its level and
 * applies the gain sample by sample. After a start or a mid/side change the detectors are first
 * primed from the key, so the gain begins where the signal is. Prepare has to come before Start,
 * and Start before Process.
 */
#include "engine/effects/dynamics/compressor.h"

#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr double kGlideSeconds = 0.052, kRmsSeconds = 0.03, kGainSmoothingSeconds = 0.00015;
constexpr float kLeastKneeDb = 0.001f;
constexpr float kFullSaturationDb = 12;

// The rate factors multiply one-pole coefficients and not times, so 0.4 makes the attack slower
// and 1.4 makes the release quicker.
struct VintageTraits {
  float attackRateFactor = 1, releaseRateFactor = 1;
  float extraKneeDb = 0;
  float saturation = 0;  ///< The drive added at full reduction.
};

VintageTraits TraitsOf(CompVintage vintage) {
  switch (vintage) {
    case CompVintage::Optical: return {0.4f, 0.6f, 4, 0.35f};
    case CompVintage::Fet: return {1, 1.4f, 0, 1.5f};
    case CompVintage::Vca: return {0.7f, 1.25f, 3, 0};
    default: return {};
  }
}

/// The FET turns the attack knob's 1..200 ms into 0.02..0.8 ms.
float AttackSeconds(CompVintage vintage, float attackMs) {
  if (vintage != CompVintage::Fet) return attackMs / 1000;
  // Interpolates on a logarithmic scale: 14.1 ms is halfway between 1 and 200, so it gives 0.02 ms
  // times the root of 40, about 0.13 ms. Values below 1 ms count as 1.
  return 2e-5f * std::pow(40.0f, Clamp01(std::log(Max(attackMs, 1.0f)) / std::log(200.0f)));
}

float Saturate(float x, float saturation, float gainDb) {
  // The drive grows with the reduction and is full at 12 dB: at a gain of -6 dB a saturation of
  // 1.5 adds 0.75. A gain above 0 dB adds none, so the sample passes unchanged.
  const float extraDrive = saturation * Clamp01(-gainDb / kFullSaturationDb), drive = 1 + extraDrive;
  return extraDrive > 1e-4f ? SoftClipCubic(drive * x) / drive : x;
}

// Power is gain squared, hence twice the decibels: -20 dB is a gain of 0.1 and a power of 0.01.
float DbToPower(float db) { return DbToGain(2 * db); }

void Link(float (&magnitudes)[2], float link) {
  // The louder level is taken before either is changed. With a link of 0.5, levels of 0.8 and 0.2
  // become 0.8 and 0.5.
  const float louder = Max(magnitudes[0], magnitudes[1]);
  for (float& magnitude : magnitudes) magnitude = Lerp(magnitude, louder, link);
}

}  // namespace

void Compressor::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  rmsRate_ = OnePoleCoefficient(kRmsSeconds, sampleRate);
  slowestGainRate_ = OnePoleCoefficient(kGainSmoothingSeconds, sampleRate);
  for (Smoothed* value : {&thresholdDb_, &ratio_, &kneeDb_, &makeupDb_, &mix_})
    value->Prepare(kGlideSeconds, sampleRate);
}

void Compressor::Start(const CompressorTargets& targets, bool inMidSound) {
  mode_ = targets.mode;
  detector_ = targets.detector;
  for (Smoothed* value : {&thresholdDb_, &ratio_, &kneeDb_, &makeupDb_}) value->Reset();
  // The mix gets its value at once, so Mix() is already right before the first chunk has been
  // processed.
  mix_.JumpTo(targets.mix);
  channels_ = {};
  primingFrames_ = inMidSound ? kFxChunkSize : 1;
}

void Compressor::SetMode(const CompressorMode& mode) {
  if (mode.midSide != mode_.midSide) {
    // The filter states belong to left and right or to mid and side. The filter is linear, so
    // converting its states like one frame of audio lets it run on without a jump. The detectors
    // are primed afresh instead.
    const StereoSpan keyStates = {&channels_[0].keyLowPass.state, &channels_[1].keyLowPass.state, 1};
    mode.midSide ? ToMidSide(keyStates) : FromMidSide(keyStates);
    primingFrames_ = kFxChunkSize;
  }
  mode_ = mode;
}

float Compressor::Process(const CompressorTargets& targets, StereoSpan key, StereoSpan audio) {
  const Chunk chunk = NextChunk(targets, audio.frames);
  StereoChunk keyChunk;
  // The key may be the audio itself, so it is copied before the filter and the mid/side conversion
  // change either.
  key = keyChunk.CopyOf(key);
  if (mode_.midSide) {
    ToMidSide(key);
    ToMidSide(audio);
  }
  FilterKey(targets.sidechainHighPassHz, key);
  // Priming comes after the filter, so that the detectors start from the level they will go on to
  // follow. A key shorter than the wanted stretch is used whole.
  if (primingFrames_ > 0) PrimeDetectors(chunk, key.Slice(0, std::min(primingFrames_, key.frames)));
  if (targets.detector != detector_) {
    detector_ = targets.detector;
    for (int channel = 0; channel < 2; ++channel) channels_[channel].detector.Restart(key.Channel(channel)[0]);
  }

  const float reductionDb = Compress(chunk, key, audio);
  if (mode_.midSide) FromMidSide(audio);
  return reductionDb;
}

Compressor::Chunk Compressor::NextChunk(const CompressorTargets& targets, int frames) {
  const VintageTraits traits = TraitsOf(mode_.vintage);
  CompressorCurve curve = targets.curve;
  curve.thresholdDb = Glide(thresholdDb_, curve.thresholdDb, frames).To();
  curve.ratio = Glide(ratio_, curve.ratio, frames).To();
  // The vintage's extra width is added after the glide. The lower limit keeps a hard knee from
  // having no width at all.
  curve.kneeDb = Max(Glide(kneeDb_, curve.kneeDb, frames).To() + traits.extraKneeDb, kLeastKneeDb);

  // The two kinds of make-up share one glide, so that switching between them is no jump either.
  const float fullReductionDb = FullScaleReductionDb(targets.curve.thresholdDb, targets.curve.ratio);
  // Automatic make-up is worked out from the targets and not from the gliding threshold and ratio,
  // so it glides once, through makeupDb_, and not twice.
  const float makeupDb =
      targets.autoMakeup ? AutoMakeupDb(mode_.topology, fullReductionDb, curve.rangeDb) : targets.makeupDb;

  const float attack = OnePoleCoefficient(AttackSeconds(mode_.vintage, targets.attackMs), sampleRate_);
  const float release = OnePoleCoefficient(targets.releaseMs / 1000 / kTimeConstantsPerRelease, sampleRate_);
  const DetectorTiming timing = {.detector = targets.detector,
                                 .attack = attack * traits.attackRateFactor,
                                 .release = release * traits.releaseRateFactor,
                                 .rmsRate = rmsRate_,
                                 .autoRelease = targets.autoRelease,
                                 .vintage = mode_.vintage,
                                 .thresholdDb = curve.thresholdDb,
                                 .thresholdPower = DbToPower(curve.thresholdDb),
                                 .upwardThresholdPower = DbToPower(curve.upwardThresholdDb)};
  // In mid/side mode the link is 0, so that mid and side are each held by their own level. The
  // gain follows at the attack's rate or at the 0.15 ms smoothing, whichever is quicker.
  return {.timing = timing,
          .curve = curve,
          .link = mode_.midSide ? 0 : targets.stereoLink,
          .makeupGain = FastDbToGain(Glide(makeupDb_, makeupDb, frames).To()),
          .gainRate = Max(slowestGainRate_, timing.attack),
          .saturation = traits.saturation,
          .mix = Glide(mix_, targets.mix, frames)};
}

void Compressor::FilterKey(float highPassHz, StereoSpan key) {
  const float coefficient = highPassHz > 0 ? OnePoleCoefficientForHz(highPassHz, sampleRate_) : 0;
  for (int channel = 0; channel < 2; ++channel) {
    OnePole<>& filter = channels_[channel].keyLowPass;
    // A state that is not finite would feed itself for ever, so it is dropped. With the filter off
    // the state is cleared too, and switching it on starts from rest.
    if (coefficient == 0 || !IsFinite(filter.state)) filter.Reset();
    float* samples = key.Channel(channel);
    for (int i = 0; coefficient > 0 && i < key.frames; ++i) samples[i] = filter.HighPass(samples[i], coefficient);
  }
}

void Compressor::PrimeDetectors(const Chunk& chunk, StereoSpan key) {
  float magnitudes[2] = {}, meanSquares[2] = {};
  for (int channel = 0; channel < 2; ++channel) {
    for (float x : std::span(key.Channel(channel), key.frames)) {
      magnitudes[channel] = Max(magnitudes[channel], Abs(x));
      meanSquares[channel] += x * x / static_cast<float>(key.frames);
    }
    // RMS starts from the root of the mean square and not from the peak: for 0.6 and -0.8 that is
    // 0.707 instead of 0.8. The mean squares themselves stay unlinked.
    if (chunk.timing.detector == CompDetector::Rms) magnitudes[channel] = Sqrt(meanSquares[channel]);
  }
  Link(magnitudes, chunk.link);
  for (int channel = 0; channel < 2; ++channel)
    channels_[channel].detector.Prime(magnitudes[channel], meanSquares[channel]);
}

float Compressor::Compress(const Chunk& chunk, StereoSpan key, StereoSpan audio) {
  const bool isParallel = mode_.topology == CompTopology::Parallel;
  float lowestGainDb = 0;
  for (int i = 0; i < audio.frames; ++i) {
    // Both channels are rectified before either is followed, because linking needs the two levels
    // together.
    float magnitudes[2] = {channels_[0].detector.Rectify(chunk.timing, key.left[i]),
                           channels_[1].detector.Rectify(chunk.timing, key.right[i])};
    Link(magnitudes, chunk.link);
    for (int index = 0; index < 2; ++index) {
      Channel& channel = channels_[index];
      const DetectedLevel level = channel.detector.Follow(chunk.timing, magnitudes[index]);
      const float gainDb = CompressorGainDb(mode_.topology, chunk.curve, level);
      const float gain = FastDbToGain(gainDb) * chunk.makeupGain;
      // On the first frame after priming the gain is set directly. Otherwise it would slide there
      // from an old value, or from 1 after a start, and let a loud beginning through.
      channel.gain = primingFrames_ > 0 ? gain : Lerp(channel.gain, gain, chunk.gainRate);
      // Make-up is left out and the search starts at 0, so the reported reduction is never
      // negative, even where the curve raises the level.
      lowestGainDb = Min(lowestGainDb, gainDb);

      float& sample = audio.Channel(index)[i];
      const float wet = Saturate(sample * channel.gain, chunk.saturation, gainDb);
      // Parallel keeps the dry sample whole and adds to it: with a sample of 1, a wet value of 0.4
      // and a mix of 0.5 it gives 1.2, while the other topologies give 0.7.
      sample = isParallel ? sample + chunk.mix(i) * wet : Lerp(sample, wet, chunk.mix(i));
    }
    primingFrames_ = 0;
  }
  return -lowestGainDb;
}

}  // namespace kvnode
