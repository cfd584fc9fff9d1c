/*
 * Shapes one signal with the spectrum of another: an envelope follows each band of the modulator
 * and scales the same band of the carrier. Normally the input modulates the synthesizer; reversed,
 * they swap roles. Vocode glides the settings once per block, then takes each sample through mono
 * summing, carrier following, the bands, make-up gain, limiting and the dry/wet mix, and writes
 * over the carrier. The running signal state sits in one memory that is cleared as a whole on a
 * fresh start or after a bypass. Prepare has to come first, as it designs the filters.
 */
#include "engine/audioin/channel_vocoder.h"

#include <utility>

#include "dsp/fast_math.h"
#include "dsp/one_pole.h"

namespace kvnode {
namespace {

constexpr float kBypassMix = 0.001f, kSilentVolume = 1e-6f, kSilentPower = 1e-20f;
constexpr double kControlSeconds = 0.052;
constexpr double kBandSmoothingHz = 60, kSibilantFromHz = 3000;
/// The smallest settings mean that the band envelopes follow at once.
constexpr float kInstantAttackMs = 0.5f, kInstantReleaseMs = 5;
constexpr float kPolarityThreshold = 0.05f;
constexpr float kMakeUpKnee = 0.12f, kMakeUpSlope = 0.7f, kMakeUpGain = 15;
constexpr float kLeastIdlePower = 0.004f;
constexpr float kHighestPeak = 0.98f;
/// The limiter's gain counts as 1 within this.
constexpr float kRecoveredGain = 1e-5f;
constexpr unsigned kSamplesPerGainUpdate = 16;
/// Scales a signed 32-bit number to an RMS of 1.
constexpr float kUnitNoise = 8.06549e-10f;

// A time shorter than one sample gives 1, which makes the follower jump to its input: 0.02 ms at
// 48 kHz is 0.96 samples.
float BandCoefficient(float ms, double sampleRate) {
  return ms * 0.001 * sampleRate >= 1 ? OnePoleCoefficient(ms * 0.001, sampleRate) : 1;
}

/// Rises at once and falls by the coefficient.
float FollowPeak(float peak, float x, float release) { return Max(x, Lerp(peak, x, release)); }

}  // namespace

void ChannelVocoder::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  smoothing_ = DesignBiquad(BiquadType::LowPass, sampleRate, kBandSmoothingHz, std::sqrt(0.5));
  for (int group = 0; group < kGroups; ++group) filters_[group].Design(group * kLanes, sampleRate);
  for (int band = 0; band < kVocoderBands; ++band) {
    const double octavesBelow = std::log2(kSibilantFromHz / VocoderBandEdgeHz(band));
    // RunBands subtracts this from twice the sibilance to get a band's share of noise. From 3 kHz
    // up it is 0, so a sibilance of 0.5 already gives noise alone; half an octave below it is 1.5,
    // so full sibilance gives a share of 0.5; from one octave down there is none.
    sibilanceThreshold_[band / kLanes][band % kLanes] = octavesBelow > 0 ? static_cast<float>(octavesBelow + 1) : 0;
  }
  // The other rates depend on the settings and the keys, and UpdateRates sets them before each
  // block is processed.
  rates_ = {.fast = OnePoleCoefficient(0.005, sampleRate),
            .medium = OnePoleCoefficient(0.05, sampleRate),
            .slow = OnePoleCoefficient(0.2, sampleRate)};
  Reset();
}

void ChannelVocoder::Process(const InputBlock& block) {
  // Keys, not sounding voices, tell a silent synthesizer: a released note that rings on is already giving way to the
  // noise that the idle carrier brings in as its level falls.
  carrierIdle_ = !block.vocoderReversed && !block.playerHoldsKeys;
  if (!block.vocoderReversed) return Vocode(block.settings.vocoder, block.input, block.output);

  // The synthesizer modulates at its level before the master volume, which then applies to the result.
  for (int channel : {0, 1}) {
    // Undoes the master volume, so 0.5 doubles the sample. At 1e-6 or less the modulator is
    // silenced instead, which avoids dividing by zero.
    for (int i = 0; i < block.output.frames; ++i)
      block.output.Channel(channel)[i] *= block.volume[i] > kSilentVolume ? 1 / block.volume[i] : 0;
  }
  // The result lands in the input buffer, which is the carrier here, and is then copied to the
  // output with the volume applied.
  Vocode(block.settings.vocoder, block.output, block.input);
  for (int channel : {0, 1})
    std::transform(block.volume, block.volume + block.output.frames, block.input.Channel(channel),
                   block.output.Channel(channel), std::multiplies());
}

void ChannelVocoder::Vocode(const VocoderSettings& settings, StereoSpan modulator, StereoSpan carrier) {
  // The first block after a reset takes the settings at once instead of gliding to them from old
  // values.
  if (std::exchange(fresh_, false)) {
    memory_ = {};
    mix_ = settings.mix;
    sibilance_ = settings.sibilance;
  }
  // Both the setting and its glided value must be below the threshold, so a mix turned down fades
  // out before processing stops.
  const bool wasBypassed = std::exchange(bypassed_, settings.mix < kBypassMix && mix_ < kBypassMix);
  if (bypassed_) return;
  if (wasBypassed) memory_ = {};

  UpdateRates(settings);
  // One step is taken per block, so the rate is blocks per second: 750 for 64 frames at 48 kHz.
  // The block must not be empty.
  const float glide = OnePoleCoefficient(kControlSeconds, sampleRate_ / carrier.frames);
  const float mixBefore = std::exchange(mix_, Lerp(mix_, settings.mix, glide));
  const float sibilanceBefore = std::exchange(sibilance_, Lerp(sibilance_, settings.sibilance, glide));
  const bool stereo = !std::equal(carrier.left, carrier.left + carrier.frames, carrier.right);

  for (int i = 0; i < carrier.frames; ++i) {
    const float progress = (i + 1.0f) / carrier.frames;
    const Frame dry = {carrier.left[i], carrier.right[i]};
    const float mono = MonoModulator(modulator.left[i], modulator.right[i]);
    // The fill reaches its full amount at a sibilance of 0.5 and is absent at 0.
    const float fill = FollowCarrier(dry) * Min(2 * sibilanceBefore, 1);
    const Frame bands = RunBands(mono, dry, Lerp(sibilanceBefore, sibilance_, progress), fill, stereo);
    const float makeUp = MakeUpGain(mono);
    // An equal-power crossfade: at a mix of 0.5 both gains are about 0.707.
    const float angle = Lerp(mixBefore, mix_, progress) * (kPi / 2);
    const float wetGain = makeUp * LimiterGain(dry, {bands.left * makeUp, bands.right * makeUp}) * FastSin(angle);
    const float dryGain = FastSin(angle + kPi / 2);
    carrier.left[i] = wetGain * bands.left + dryGain * dry.left;
    carrier.right[i] = wetGain * bands.right + dryGain * dry.right;
  }
  if (stereo) return;
  // The right filters were skipped for a mono carrier. Copying the left state lets them carry on
  // without a jump once the channels differ.
  for (BandGroup& group : memory_.groups) group.right = group.left;
}

void ChannelVocoder::UpdateRates(const VocoderSettings& settings) {
  // A setting of 0.5 ms leaves 0 and follows at once; 10.5 ms leaves 10 ms.
  rates_.bandAttack = BandCoefficient(settings.attackMs - kInstantAttackMs, sampleRate_);
  rates_.bandRelease = BandCoefficient(settings.releaseMs - kInstantReleaseMs, sampleRate_);
  // With no key held the power falls faster and its peak more slowly, which widens the gap that
  // FollowCarrier turns into noise.
  rates_.carrierPower = OnePoleCoefficient(carrierIdle_ ? 0.02 : 0.08, sampleRate_);
  rates_.carrierPeak = OnePoleCoefficient(carrierIdle_ ? 2 : 0.5, sampleRate_);
}

// The right side is turned over while the two are out of phase, so that their sum does not cancel.
float ChannelVocoder::MonoModulator(float left, float right) {
  Memory& m = memory_;
  m.correlation = Lerp(m.correlation, left * right, rates_.slow);
  m.modulatorPower = Lerp(m.modulatorPower, 0.5f * (left * left + right * right), rates_.slow);
  // A weak correlation keeps the last polarity, so it does not flutter. For a right side equal to
  // minus the left it becomes -1, and the sum is the left signal instead of silence.
  if (Abs(m.correlation) > kPolarityThreshold * m.modulatorPower) m.polarity = CopySign(1.0f, m.correlation);
  m.smoothedPolarity = Lerp(m.smoothedPolarity, m.polarity, rates_.medium);
  return 0.5f * (left + m.smoothedPolarity * right);
}

float ChannelVocoder::MakeUpGain(float modulator) {
  float& envelope = memory_.modulatorEnvelope;
  envelope = Lerp(envelope, Abs(modulator), Abs(modulator) > envelope ? rates_.fast : rates_.slow);
  // The gain is 15 up to an envelope of 0.12 and then falls, to about 5.7 at 0.48. Louder input
  // still comes out louder, but by less.
  return envelope > kMakeUpKnee ? kMakeUpGain * std::pow(kMakeUpKnee / envelope, kMakeUpSlope) : kMakeUpGain;
}

float ChannelVocoder::FollowCarrier(Frame carrier) {
  Memory& m = memory_;
  const float power = 0.5f * (carrier.left * carrier.left + carrier.right * carrier.right);
  m.carrierPower = Lerp(m.carrierPower, power, rates_.carrierPower);
  m.carrierPeak = FollowPeak(m.carrierPeak, m.carrierPower, rates_.carrierPeak);
  if (!carrierIdle_) return 0;
  // The floor gives the noise a level even when nothing has been played, and keeps the divisor
  // below above zero.
  m.carrierPeak = Max(m.carrierPeak, kLeastIdlePower);
  // The noise grows as the carrier dies away: at a quarter of the peak power the fill is 0.75.
  return Clamp01(1 - m.carrierPower / m.carrierPeak);
}

ChannelVocoder::Frame ChannelVocoder::RunBands(float modulator, Frame carrier, float sibilance, float fill,
                                               bool stereo) {
  Memory& m = memory_;
  m.noise = m.noise * 1664525 + 1013904223;
  // The peak is a power, so its root is the RMS level of the noise.
  const float noise = Sqrt(m.carrierPeak) * static_cast<float>(static_cast<std::int32_t>(m.noise)) * kUnitNoise;
  const bool updateGains = m.sampleCount++ % kSamplesPerGainUpdate == 0;
  // An idle carrier is held up while it rings out: with a peak of 0.04, a power of 0.01 still
  // counts as 0.04, and 0.005 as 0.02.
  const float level = carrierIdle_ ? Min(4 * m.carrierPower, m.carrierPeak) : m.carrierPower;

  Float8 sumLeft = 0.0f, sumRight = 0.0f;
  for (int index = 0; index < kGroups; ++index) {
    const VocoderBandFilters& filters = filters_[index];
    BandGroup& group = m.groups[index];
    // The second-order low-pass can swing below zero after a sudden drop, and an envelope must not
    // turn the band's sign.
    const Float8 heard =
        Max(group.smoother.Process(smoothing_, Abs(filters.Process(group.modulator, modulator))), 0.0f);
    group.envelope = Lerp(group.envelope, heard, Select(heard > group.envelope, rates_.bandAttack, rates_.bandRelease));

    const Float8 noiseShare = Max(Clamp01(2 * sibilance - sibilanceThreshold_[index]), fill);
    const Float8 left = filters.Process(group.left, Lerp(Float8(carrier.left), noise, noiseShare));
    const Float8 right = stereo ? filters.Process(group.right, Lerp(Float8(carrier.right), noise, noiseShare)) : left;
    group.carrierPower = Lerp(group.carrierPower, 0.5f * (left * left + right * right), rates_.carrierPower);
    if (updateGains) {
      // Every band is brought to the level of the whole carrier, by 40 dB at most.
      const Float8 wanted = Lerp(Float8(level), m.carrierPeak, noiseShare);
      // The small term in the divisor sets that bound: a band without power gets the root of
      // 10000, a gain of 100. A wanted level near zero gives 0 and avoids 0 / 0.
      group.gain = Select(wanted > kSilentPower, Sqrt(wanted / (wanted * 1e-4f + group.carrierPower)), 0.0f);
    }
    sumLeft += group.gain * group.envelope * left;
    sumRight += group.gain * group.envelope * right;
  }
  return {HorizontalSum(sumLeft), HorizontalSum(sumRight)};
}

// The result peaks no higher than the carrier did.
float ChannelVocoder::LimiterGain(Frame carrier, Frame vocoded) {
  Memory& m = memory_;
  // The dry carrier may be silent while noise stands in for it, so the noise's own level has to
  // serve as reference or the limiter would shut it out.
  const float noisePeak = carrierIdle_ ? Sqrt(2 * m.carrierPeak) : 0;
  const float reference = Min(Max(Max(Abs(carrier.left), Abs(carrier.right)), noisePeak), kHighestPeak);
  m.referencePeak = FollowPeak(m.referencePeak, reference, rates_.slow);
  m.outputPeak = FollowPeak(m.outputPeak, Max(Abs(vocoded.left), Abs(vocoded.right)), rates_.slow);
  const float wanted = m.referencePeak < m.outputPeak ? m.referencePeak / m.outputPeak : 1;
  // The smaller value wins, so the gain drops at once and recovers at the slow rate.
  const float gain = Min(wanted, Lerp(m.limiterGain, wanted, rates_.slow));
  // Its steps would stop 0.03 % short of unity, where they become too small for a float to take.
  const bool recovered = wanted >= 1 && (gain > 1 - kRecoveredGain || gain == m.limiterGain);
  return m.limiterGain = recovered ? 1 : gain;
}

}  // namespace kvnode
