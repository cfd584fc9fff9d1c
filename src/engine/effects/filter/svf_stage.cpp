/*
 * Filters the rack's audio with optional drive, switching to twice the rate while driven. Process
 * works chunk by chunk: it moves the mix and the glides, lets FollowDrive choose the rate, then
 * filters the driven signal and blends it with a dry copy delayed to match. Since the mode is
 * shared by these steps, their order matters. Changes of type hide behind a faded-out mix, changes
 * of rate behind a bridge from the last output.
 */
#include "engine/effects/filter/svf_stage.h"

#include "engine/effects/decay_time.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 20, kHighestHz = 20000;
constexpr float kLeastDriveDb = 0.25f, kMostDriveDb = 24;
/// The oversampling outlasts the drive by this long, so that a modulated drive does not toggle it.
constexpr double kOversamplingHoldSeconds = 0.25;
constexpr double kTypeFadeSeconds = 0.005;
constexpr float kFadedMix = 1e-4f;
constexpr int kSamplesPerTuning = 32;

/// The bridge over a change of rate lasts five periods of the cutoff, within limits.
constexpr double kBridgePeriods = 5, kShortestBridgeSeconds = 0.0015, kLongestBridgeSeconds = 0.025;
constexpr double kLeastBridgeSamples = 16;

float CutoffOf(const FilterFxSettings& settings) { return Clamp(settings.cutoffHz, kLowestHz, kHighestHz); }
bool IsDriven(float driveDb) { return driveDb > kLeastDriveDb; }

/// Resonance adds level of its own, so it takes drive away.
float InputGain(float driveDb, float resonance) {
  // At full resonance the drive is divided by 3, so 24 dB becomes 8 dB; at 0.5 it is divided by
  // 1.25, which leaves 19.2 dB.
  return DbToGain(driveDb / (2 * resonance * resonance * resonance + 1));
}

}  // namespace

void SvfStage::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  cutoffHz_.Prepare(kSlowerFxGlideSeconds, sampleRate);
  gliding_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  Stop();
}

int SvfStage::Latency(const FxParams& params) const {
  // Through the hold after the drive has gone the audio is still delayed, so the latency is still
  // reported.
  return mode_.oversampled || IsDriven(params.filter.driveDb) ? kDrivenFilterLatency : 0;
}

float SvfStage::TailSeconds(const FxParams& params, const FxContext&) const {
  return ResonanceDecaySeconds(CutoffOf(params.filter), CurveToRange(params.filter.resonance));
}

/// The mix is taken at once: the rack crossfades into an effect that can have latency.
void SvfStage::Start(const FxParams& params, const FxContext&, FxStart) {
  mix_ = Clamp01(params.filter.mix);
  cutoffHz_.Reset();
  gliding_.Reset();
  mode_ = {.type = params.filter.type, .oversampled = IsDriven(params.filter.driveDb)};
  channels_ = {};
  undrivenSamples_ = 0;
  lastOutput_ = {};
  bridgeShare_ = 1;
}

ChunkRamp SvfStage::FollowType(const FilterFxSettings& settings, int frames) {
  // The wet signal is silent here, so the filter can be cleared and change type unheard. The test
  // is for exactly 0, which the fade below has to reach.
  if (settings.type != mode_.type && mix_ == 0) {
    mode_.type = settings.type;
    for (DrivenFilter& channel : channels_) channel.ResetFilter();
  }
  const float from = mix_;
  // The mix moves one step per chunk, so its coefficients are for the rate of chunks: 750 a second
  // for 64 frames at 48 kHz.
  const double chunkRate = sampleRate_ / frames;
  mix_ = settings.type == mode_.type
             ? Approach(mix_, Clamp01(settings.mix), OnePoleCoefficient(kSlowerFxGlideSeconds, chunkRate))
             : Approach(mix_, 0, OnePoleCoefficient(kTypeFadeSeconds, chunkRate), kFadedMix);
  return {from, mix_, frames};
}

void SvfStage::SetOversampling(bool on) {
  mode_.oversampled = on;
  for (DrivenFilter& channel : channels_) channel.ResetOversampling();
  // At 1000 Hz five periods are 5 ms, or 240 samples at 48 kHz; at 100 Hz they would be 50 ms and
  // are held to 25 ms.
  const double seconds = std::clamp(kBridgePeriods / cutoffHz_.Value(), kShortestBridgeSeconds, kLongestBridgeSeconds);
  bridgeStep_ = static_cast<float>(1 / std::max(seconds * sampleRate_, kLeastBridgeSamples));
  bridgeShare_ = 0;
}

void SvfStage::FollowDrive(float driveDb, int frames) {
  mode_.saturates = IsDriven(driveDb);
  // Counts just the unbroken time without drive while still oversampled; any drive sets it back to
  // 0.
  undrivenSamples_ = mode_.oversampled && !mode_.saturates ? undrivenSamples_ + frames : 0;
  if (mode_.saturates && !mode_.oversampled) SetOversampling(true);
  if (undrivenSamples_ >= kOversamplingHoldSeconds * sampleRate_) SetOversampling(false);
}

void SvfStage::Filter(const ChunkRamp& cutoffHz, const ChunkRamp& resonance, StereoSpan audio) {
  const double rate = mode_.oversampled ? 2 * sampleRate_ : sampleRate_;
  for (int offset = 0; offset < audio.frames; offset += kSamplesPerTuning) {
    // Each piece is tuned for its last sample, so the chunk ends on the ramp's end: 70 frames make
    // pieces of 32, 32 and 6, tuned at 31, 63 and 69.
    const int frames = std::min(kSamplesPerTuning, audio.frames - offset), last = offset + frames - 1;
    const SvfTuning tuning = SvfTuning::For(cutoffHz(last), 1 / CurveToRange(resonance(last)), rate);
    for (int channel = 0; channel < 2; ++channel)
      channels_[channel].Process(mode_, tuning, audio.Channel(channel) + offset, frames);
  }
}

void SvfStage::AlignDry(StereoSpan dry) {
  for (int channel = 0; channel < 2; ++channel) {
    float* samples = dry.Channel(channel);
    for (int i = 0; i < dry.frames; ++i) {
      // The line is fed at either rate, so that it already holds the recent past when oversampling
      // begins.
      const float aligned = channels_[channel].AlignDry(samples[i]);
      if (mode_.oversampled) samples[i] = aligned;
    }
  }
}

void SvfStage::BridgeSwitch(StereoSpan audio) {
  for (int i = 0; i < audio.frames && bridgeShare_ < 1; ++i) {
    // Each sample moves from the previous output toward the new signal by a growing share. The
    // first share is 0, which repeats the last output and so hides the jump.
    lastOutput_[0] = audio.left[i] = Lerp(lastOutput_[0], audio.left[i], bridgeShare_);
    lastOutput_[1] = audio.right[i] = Lerp(lastOutput_[1], audio.right[i], bridgeShare_);
    bridgeShare_ += bridgeStep_;
  }
  // Kept in every chunk, bridged or not, because the next one may switch. It needs at least one
  // frame.
  lastOutput_ = {audio.left[audio.frames - 1], audio.right[audio.frames - 1]};
}

void SvfStage::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const FilterFxSettings& settings = params.filter;
  const int frames = audio.frames;
  const ChunkRamp mix = FollowType(settings, frames);
  const ChunkRamp cutoffHz = Glide(cutoffHz_, CutoffOf(settings), frames);
  const ChunkRamp resonance = gliding_.Next(Gliding::Resonance, Clamp01(settings.resonance), frames);
  const ChunkRamp driveDb = gliding_.Next(Gliding::DriveDb, Clamp(settings.driveDb, 0, kMostDriveDb), frames);
  const ChunkRamp input(InputGain(driveDb.From(), resonance.From()), InputGain(driveDb.To(), resonance.To()), frames);
  // Takes back half of the drive in decibels: 12 dB going in is followed by 6 dB less coming out.
  const ChunkRamp output = input.Converted([](float gain) { return 1 / Sqrt(gain); }, frames);
  // Must come before AlignDry and Filter, which both go by the rate chosen here.
  FollowDrive(driveDb.To(), frames);

  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  AlignDry(dry);
  ApplyGain(audio, input);
  Filter(cutoffHz, resonance, audio);
  for (int i = 0; i < frames; ++i) {
    audio.left[i] = SoftKneeClip(audio.left[i] * output(i));
    audio.right[i] = SoftKneeClip(audio.right[i] * output(i));
  }
  BlendWithDry(audio, dry, mix);
  // Bridges the blend rather than the wet signal alone, because the delay of the dry signal jumps
  // with the rate too.
  BridgeSwitch(audio);
}

}  // namespace kvnode
