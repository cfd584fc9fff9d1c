/*
 * Runs a wet path for each channel beside a delayed dry copy, matches their levels, blends them
 * and applies the peak stage last. Settings that can glide are turned into one DistortionChunk per
 * stretch, which both channels share. Settings that cannot glide sit in the mode, and Process
 * changes them only through the fade, resetting the affected channel state at the switch. Start
 * has to set the mode before audio is processed, since the chunk, the channels and the dry delays
 * all depend on it.
 */
#include "engine/effects/drive/distortion.h"

#include "engine/effects/drive/clip_curves.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr double kGlideSeconds = 0.05;
constexpr std::uint32_t kDitherSeeds[] = {0xC0DEFACE, 0xDEADBEEF};

/// The high shelf that colours a type's input.
struct Emphasis {
  float cornerHz = 1000;
  float dbAtFullDrive = 0;
};

// The default has a shelf of 0 dB, which is a gain of 1 and leaves the input as it was.
Emphasis EmphasisOf(ClipType type) {
  switch (type) {
    case ClipType::HardClip: return {3000, 1.5f};
    case ClipType::Cubic: return {800, 1.5f};
    case ClipType::FibTanh: return {2000, 1};
    case ClipType::Tesla369: return {4000, 2};
    case ClipType::FibStack: return {1600, 1.2f};
    case ClipType::Tape: return {12000, -3};
    default: return {};
  }
}

/// From 16 bits without drive down to 2.
float CrushLevels(float drive) { return std::exp2(16 - 14 * std::pow(Clamp01(drive), 0.75f)); }

/// The one-pole low-pass that is exactly 3 dB down at `hz`.
float ToneCoefficient(double hz, double sampleRate) {
  // The cap keeps the cutoff below half the sample rate: 20000 Hz at a rate of 44100 is a ratio of
  // 0.4535, which becomes 0.45.
  const double q = 2 - std::cos(2 * std::numbers::pi * std::min(hz / sampleRate, 0.45));
  return static_cast<float>(1 - q + std::sqrt(q * q - 1));
}

/// The tone filter fades in over the top of its range, so that fully open it is not there at all.
float ToneAmount(float hz) {
  // At 17000 Hz the filter is half in; from 14000 Hz down it is fully in.
  constexpr float kOpenHz = 20000, kFullyInHz = 14000;
  return Clamp01((kOpenHz - hz) / (kOpenHz - kFullyInHz));
}

}  // namespace

void Distortion::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mode_.Prepare(kDeepSwitchFade, sampleRate);
  for (Smoothed* value : {&drive_, &mix_, &bias_, &filterQ_, &filterBlend_, &autoGain_})
    value->Prepare(kGlideSeconds, sampleRate);
  for (SmoothedHz* value : {&toneHz_, &filterHz_}) value->Prepare(kGlideSeconds, sampleRate);
  for (int channel = 0; channel < 2; ++channel) channels_[channel].Prepare(sampleRate, kDitherSeeds[channel]);
}

void Distortion::Start(const DistortionTargets& targets) {
  mode_.JumpTo(targets.mode);
  for (Smoothed* value : {&drive_, &filterQ_, &filterBlend_}) value->Reset();
  for (SmoothedHz* value : {&toneHz_, &filterHz_}) value->Reset();
  mix_.JumpTo(targets.mix);
  bias_.JumpTo(targets.bias);
  // No levels have been compared yet, so the matching gain begins neutral and glides from there.
  autoGain_.JumpTo(1);
  for (DistortionChannel& channel : channels_) channel.Start(targets.mode, targets.bias);
  for (OversamplingDelay& delay : dryDelays_) delay.Reset();
  safePeak_.Reset();
}

void Distortion::Process(const DistortionTargets& targets, StereoSpan audio) {
  // The fade covers the finished output, dry part included, because a new oversampling factor
  // changes the delay of the dry copy too.
  mode_.FollowThrough(targets.mode, audio, [&](StereoSpan stretch, int, bool switched) {
    // The channels must switch before the stretch is processed, as the chunk is already built for
    // the new mode. They get the bias where its glide stands now and not its target.
    if (switched)
      for (DistortionChannel& channel : channels_) channel.Switch(Mode(), bias_.Value());
    ProcessInOneMode(targets, stretch);
    if (!mode_.Fade().IsAtRest()) ApplyGain(stretch, [this](int) { return mode_.Fade().Next(); });
  });
}

DistortionChunk Distortion::NextChunk(const DistortionTargets& targets, int frames) {
  // This moves the glides on by the given frames, so it may run only once per stretch and not once
  // per channel.
  const bool crushes = Mode().type == ClipType::Bitcrush;
  const ChunkRamp drive = Glide(drive_, targets.drive, frames), toneHz = Glide(toneHz_, targets.toneHz, frames);
  const float filterHz = Glide(filterHz_, targets.filterHz, frames).To();
  const float filterQ = Glide(filterQ_, targets.filterQ, frames).To();
  const Emphasis emphasis = EmphasisOf(Mode().type);
  // For the quantiser, drive means fewer bits and not more level.
  const auto gainOf = [=](float value) { return DistortionDriveGain(crushes ? Min(value, 0.0f) : value); };
  // For Bitcrush a drive of 0.5 gives 0 dB of gain and about 7.7 bits, while -0.5 gives -15 dB and
  // stays at 16 bits. The emphasis likewise ignores negative drive: HardClip at 0.5 gets 0.75 dB.
  return {.driveGain = drive.Converted(gainOf, frames),
          .bias = Glide(bias_, targets.bias, frames),
          .toneCoefficient = toneHz.Converted([this](float hz) { return ToneCoefficient(hz, sampleRate_); }, frames),
          .toneAmount = toneHz.Converted(ToneAmount, frames),
          .filterBlend = Glide(filterBlend_, targets.filterBlend, frames),
          .emphasisCoefficient = TrapezoidalCoefficient(SvfTuning::For(emphasis.cornerHz, 1, sampleRate_).g),
          .emphasisGain = DbToGain(emphasis.dbAtFullDrive * Max(drive.To(), 0.0f)),
          .levels = crushes ? CrushLevels(drive.To()) : 1,
          .filter = SvfTuning::For(filterHz, 1 / filterQ, sampleRate_)};
}

void Distortion::ProcessInOneMode(const DistortionTargets& targets, StereoSpan audio) {
  const DistortionChunk chunk = NextChunk(targets, audio.frames);
  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);

  // Only the wet signal goes through mid and side, so it must be back in left and right before it
  // is compared and blended with the dry one.
  if (Mode().midSide) ToMidSide(audio);
  for (int channel = 0; channel < 2; ++channel) {
    channels_[channel].Process(chunk, std::span(audio.Channel(channel), audio.frames));
    dryDelays_[channel].Process(Mode().oversamplingFactor, std::span(dry.Channel(channel), dry.frames));
  }
  if (Mode().midSide) FromMidSide(audio);

  // The gain is matched on the wet signal alone, before the mix dilutes it, and the peak stage
  // comes last so that it sees the sum that leaves the unit.
  MatchLevel(targets.autoGain, dry, audio);
  BlendWithDry(audio, dry, Glide(mix_, targets.mix, audio.frames));
  safePeak_.Process(Mode().safePeak, audio);
}

void Distortion::MatchLevel(bool on, StereoSpan input, StereoSpan wet) {
  // Where no matching gain can be given, the present one is held. Switching off glides back to 1
  // and does not jump.
  const float target = on ? LevelMatchingGain(StereoRms(input), StereoRms(wet)).value_or(autoGain_.Value()) : 1;
  const ChunkRamp gain = Glide(autoGain_, target, wet.frames);
  if (!gain.IsAlways(1)) ApplyGain(wet, gain);
}

}  // namespace kvnode
