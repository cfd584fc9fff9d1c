/*
 * Phases stereo audio in place by running each channel through all-pass stages and averaging the
 * outcome with what went in. Process copies the input first, since the sweep, the gate, the
 * placing and the final mix read it. The bass is then split off, the rest is saturated and sent
 * through the loops, and the bass is added back. Prepare has to precede Start, and Start has to
 * precede Process, because Start puts the stage spacing in place.
 */
#include "engine/effects/modulation/phaser.h"

#include "engine/effects/decay_time.h"

namespace kvnode {
namespace {

constexpr int kStageCounts[] = {2, 4, 6, 8, 12, kMostPhaserStages};
constexpr float kHighPassOffHz = 11, kHighestHighPassHz = 2000;
// At the full drive gain of 4 the makeup is 4^-0.8, about 0.33, so a quiet signal grows 1.32 times
// and not 4 times.
constexpr float kMostDriveGain = 4, kMakeupExponent = -0.8f, kLeastDrive = 1e-4f;
/// The saturator comes in and goes out over this time: switched at once as the drive leaves 0, a loud signal would
/// click.
constexpr double kSaturatorFadeSeconds = 0.005;

constexpr float kGateAttackSeconds = 0.003f, kGateReleaseSeconds = 0.08f;
// Feedback rises linearly between these input levels, -100 dB and -60 dB: a level of 0.000505 lets
// half of it through.
constexpr float kGateClosedLevel = 1e-5f, kGateOpenLevel = 1e-3f;

}  // namespace

int PhaserStageCount(int choice) { return kStageCounts[std::clamp<int>(choice, 0, std::ssize(kStageCounts) - 1)]; }

void Phaser::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  saturatedShare_.Prepare(kSaturatorFadeSeconds, sampleRate);
  stages_.Prepare(sampleRate);
  sweep_.Prepare(sampleRate);
  silence_.Prepare(0, sampleRate);
  for (Channel& channel : channels_) channel.loop.Prepare(sampleRate);
}

/// The loop can ring until the gate has closed; then the stages empty, the slower the lower they lie.
float Phaser::TailSeconds(const FxParams& params, const FxContext&) const {
  const PhaserSettings& settings = params.phaser;
  const float lowestHz = Max(settings.centerHz / Sqrt(PhaserSweepRatio(settings.sacred)), 20);
  const float stages = static_cast<float>(PhaserStageCount(settings.stagesChoice));
  const float gateSeconds = settings.feedback == 0 ? 0 : kTimeConstantsToSilence * kGateReleaseSeconds;
  // With 24 stages at 20 Hz the stage part alone is 48 / (20 pi), about 0.76 s.
  return gateSeconds + (2 * stages + kTimeConstantsToSilence) / (kPi * lowestHz);
}

void Phaser::ClearMemory() {
  gate_ = {};
  for (Channel& channel : channels_) {
    channel.bass.Reset();
    channel.lastInput = 0;
    channel.loop.Reset();
  }
}

void Phaser::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.phaser.mix, start);
  gliding_.Reset();
  saturatedShare_.Reset();
  stages_.JumpTo(PhaserStageCount(params.phaser.stagesChoice));
  // A share of 1 sets the ratios at once; they are 0 until the first such call.
  for (Channel& channel : channels_) channel.loop.ApproachSpacing(params.phaser.sacred, 1);
  sweep_.Start();
  silence_.Reset();
  ClearMemory();
}

void Phaser::SplitOffBass(float hz, StereoSpan audio, StereoSpan bass) {
  // Process adds the bass back in any case, so it has to be zeroed here. The default of 10 Hz
  // counts as off.
  if (hz <= kHighPassOffHz) return bass.Clear();
  const float coefficient = OnePoleCoefficientForHz(Min(hz, kHighestHighPassHz), sampleRate_);
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] -= bass.left[i] = channels_[0].bass.LowPass(audio.left[i], coefficient);
    audio.right[i] -= bass.right[i] = channels_[1].bass.LowPass(audio.right[i], coefficient);
  }
}

void Phaser::Saturate(bool on, const ChunkRamp& drive, StereoSpan audio) {
  const ChunkRamp share = Glide(saturatedShare_, on ? 1 : 0, audio.frames);
  if (share.IsAlways(0)) return;
  const ChunkRamp makeup = drive.Converted([](float gain) { return std::pow(gain, kMakeupExponent); }, audio.frames);
  for (int channel = 0; channel < 2; ++channel) {
    float* samples = audio.Channel(channel);
    for (int i = 0; i < audio.frames; ++i) {
      const float driven = drive(i) * samples[i], previous = std::exchange(channels_[channel].lastInput, driven);
      samples[i] = Lerp(samples[i], makeup(i) * TanhAdaa(driven, previous), share(i));
    }
  }
}

void Phaser::RunLoops(const FxParams& params, const ChunkRamp& drive, StereoSpan dry, StereoSpan audio) {
  const PhaserSettings& settings = params.phaser;
  StereoChunk hzChunk;
  const StereoSpan hz = hzChunk.Span(audio.frames);
  sweep_.Render(settings, params.vintageJitter, dry, hz);
  const ChunkRamp feedback = gliding_.Next(Gliding::Feedback, Clamp(settings.feedback, -1, 1), audio.frames);
  const float attack = OnePoleCoefficient(kGateAttackSeconds, sampleRate_);
  const float release = OnePoleCoefficient(kGateReleaseSeconds, sampleRate_);
  // Applied once a chunk, so its rate is chunks a second: 48000 Hz in chunks of 64 gives 750.
  const float glide = OnePoleCoefficient(kFxGlideSeconds, sampleRate_ / audio.frames);
  stages_.Follow(PhaserStageCount(settings.stagesChoice));
  for (Channel& channel : channels_) {
    channel.loop.ApproachSpacing(settings.sacred, glide);
    // Stages past the longer of the two lengths are kept empty, so that a later, longer choice
    // does not start with old sound in them.
    channel.loop.ClearFrom(std::max(stages_.Previous(), stages_.Current()));
  }

  for (int i = 0; i < audio.frames; ++i) {
    const float level = gate_.Follow(0.5f * (Abs(dry.left[i]) + Abs(dry.right[i])), attack, release);
    const float gated = feedback(i) * Clamp01((level - kGateClosedLevel) * (1 / (kGateOpenLevel - kGateClosedLevel)));
    const PhaserLoop::Length length = {stages_.Previous(), stages_.Current(), stages_.NextShare()};
    for (int channel = 0; channel < 2; ++channel) {
      float& sample = audio.Channel(channel)[i];
      // Notches arise where the stages turn the phase by half a cycle and the two halves cancel:
      // four stages without feedback give two.
      sample =
          0.5f * (sample + channels_[channel].loop.Process(sample, hz.Channel(channel)[i], length, gated, drive(i)));
    }
  }
}

/// Mid/side gives the middle back to the dry signal; the pan takes the effect off one channel.
void Phaser::PlaceWet(const PhaserSettings& settings, StereoSpan dry, StereoSpan wet) {
  const ChunkRamp midSide = gliding_.Next(Gliding::MidSide, Clamp01(settings.midSide), wet.frames);
  const ChunkRamp pan = gliding_.Next(Gliding::WetPan, Clamp(settings.wetPan, -1, 1), wet.frames);
  if (midSide.IsAlways(0) && pan.IsAlways(0)) return;
  for (int i = 0; i < wet.frames; ++i) {
    // The dry middle less the wet middle, added equally to both sides so that their difference
    // stays. At full midSide, dry 1 and 1 with wet 0.5 and 0.1 gives 0.7, hence 1.2 and 0.8.
    const float towardsDryMid = 0.5f * midSide(i) * (dry.left[i] + dry.right[i] - wet.left[i] - wet.right[i]);
    wet.left[i] = Lerp(wet.left[i] + towardsDryMid, dry.left[i], Max(pan(i), 0));
    wet.right[i] = Lerp(wet.right[i] + towardsDryMid, dry.right[i], Max(-pan(i), 0));
  }
}

void Phaser::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const PhaserSettings& settings = params.phaser;
  StereoChunk dryChunk, bassChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio), bass = bassChunk.Span(audio.frames);
  const float driveGain = Lerp(1.0f, kMostDriveGain, Clamp01(settings.drive));
  const ChunkRamp drive = gliding_.Next(Gliding::Drive, driveGain, audio.frames);

  SplitOffBass(settings.highPassHz, audio, bass);
  // Tested on the gliding gain and not on the knob, so the saturator stays on until the gain has
  // come down to about 1.0003.
  Saturate(drive.To() > Lerp(1.0f, kMostDriveGain, kLeastDrive), drive, audio);
  RunLoops(params, drive, dry, audio);
  // The bass returns before PlaceWet, which mixes in a dry signal that still has its bass.
  audio.Add(bass);
  if (silence_.HasDiedAway(dry.Peak(), audio.Peak(), audio.frames)) ClearMemory();
  PlaceWet(settings, dry, audio);
  BlendWithDry(audio, dry, mix_.Next(settings.mix, audio.frames));
}

}  // namespace kvnode
