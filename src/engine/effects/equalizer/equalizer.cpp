/*
 * Filters each chunk in place through the bands and the tilt, either as recursive filters in
 * series or as one linear-phase filter that reads the same designs. Process first lets bands, tilt
 * and phase follow the settings, then filters, then matches the loudness, and applies the phase
 * fade last. While the recursive filters run alone, the linear one records the input, so that it
 * can take over by a short blend.
 */
#include "engine/effects/equalizer/equalizer.h"

namespace kvnode {
namespace {

constexpr float kPhaseFadeSeconds = 0.005f;
constexpr double kTiltGlideSeconds = 0.03, kPivotGlideSeconds = 0.04;
constexpr float kLowestPivotHz = 20;

}  // namespace

void Equalizer::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  for (int i = 0; i < kNumEqBands; ++i) {
    bands_[i].Prepare(sampleRate);
    // These pointers lead into the object's own members, so it must stay where it is once
    // prepared.
    designs_[i] = &bands_[i].Design();
  }
  designs_.back() = &tilt_.Design();
  tiltDb_.Prepare(kTiltGlideSeconds, sampleRate);
  pivotHz_.Prepare(kPivotGlideSeconds, sampleRate);
  phase_.Prepare({kPhaseFadeSeconds, kPhaseFadeSeconds}, sampleRate);
  linear_.Prepare(sampleRate);
  autoGain_.Prepare(sampleRate);
}

// The tilt counts on its own, so that it sounds with every band off.
bool Equalizer::IsEnabled(const FxParams& params) const {
  const EqSettings& settings = params.eq;
  // Linear phase counts even with nothing to filter, since Latency reports its delay all the same.
  return settings.phase == EqPhase::Linear || Abs(settings.tiltDb) > kLeastEqTiltDb ||
         std::ranges::any_of(settings.bands, &EqBandSettings::on);
}

bool Equalizer::IsSounding() const {
  return IsLinear() || !phase_.Fade().IsAtRest() || !tilt_.Design().sections.empty() ||
         std::ranges::any_of(bands_, &EqBand::IsSounding);
}

void Equalizer::Start(const FxParams& params, const FxContext&, FxStart) {
  for (int i = 0; i < kNumEqBands; ++i) bands_[i].Start(params.eq.bands[i]);
  tiltDb_.Reset();
  pivotHz_.Reset();
  tilt_.Clear();
  FollowTilt(params.eq, 0, true);
  phase_.JumpTo(params.eq.phase);
  linear_.Reset();
  minimumPhaseShare_ = 0;
  autoGain_.Reset();
}

void Equalizer::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const EqSettings& settings = params.eq;
  for (int i = 0; i < kNumEqBands; ++i)
    if (bands_[i].Follow(settings.bands[i], audio.frames)) linear_.NoteDesignsChanged();
  FollowTilt(settings, audio.frames, false);
  FollowPhase(settings.phase);

  StereoChunk inputChunk;
  const StereoSpan input = inputChunk.CopyOf(audio);
  if (IsLinear()) {
    RunLinearPhase(audio);
    // Has to follow the linear filter's Process, as ages count back from the last sample written.
    // The loudness is then compared over the same stretch of sound.
    if (settings.autoGain) linear_.ReadAlignedInput(input);
  } else {
    // Comes before the filters, which overwrite the audio: the record must hold unfiltered input.
    linear_.Record(audio);
    RunMinimumPhase(audio);
  }

  if (settings.autoGain) {
    autoGain_.Process(StereoRms(input), audio);
  } else {
    autoGain_.Release(audio);
  }
  if (!phase_.Fade().IsAtRest()) ApplyGain(audio, [this](int) { return phase_.Fade().Next(); });
}

void Equalizer::FollowTilt(const EqSettings& settings, int frames, bool starting) {
  tiltDb_.SetTarget(settings.tiltDb);
  pivotHz_.SetTarget(Max(settings.pivotHz, kLowestPivotHz));
  // At a start the design is made even if both glides have settled, since tilt_ may still hold an
  // earlier one.
  if (!starting && tiltDb_.Settled() && pivotHz_.Settled()) return;
  tilt_.SetDesign(DesignEqTilt(tiltDb_.Advance(frames), pivotHz_.Advance(frames), sampleRate_));
  linear_.NoteDesignsChanged();
}

// The linear filter can be caught up with the past and crossfaded to. The recursive filters cannot, so the way back
// leads through silence, as does the way there while too little has been recorded.
void Equalizer::FollowPhase(EqPhase wanted) {
  // Both kinds of filter are in use until the blend ends, so a new choice waits, for about 240
  // samples at 48 kHz.
  if (minimumPhaseShare_ > 0) return;
  if (wanted == EqPhase::Linear && !IsLinear() && phase_.Fade().IsAtRest() && linear_.CanPrime()) {
    linear_.Prime(designs_);
    phase_.JumpTo(wanted);
    minimumPhaseShare_ = 1;
  } else if (phase_.Follow(wanted)) {
    if (IsLinear()) linear_.Reset();
    // After its reset the linear filter puts out silence for its whole latency, 1024 samples at 48
    // kHz, so the gain stays at the bottom that long.
    phase_.Fade().Hold(IsLinear() ? linear_.Latency() : 0);
    // The bands drop their memory in Skip, but the tilt has no such step. Without this, sound from
    // before the linear stretch would ring on the way back.
    tilt_.Clear();
  }
}

void Equalizer::RunMinimumPhase(StereoSpan audio) {
  for (EqBand& band : bands_) band.Process(audio);
  tilt_.Process(audio);
}

void Equalizer::RunLinearPhase(StereoSpan audio) {
  if (minimumPhaseShare_ <= 0) {
    for (EqBand& band : bands_) band.Skip();
    return linear_.Process(designs_, audio);
  }
  StereoChunk oldChunk;
  const StereoSpan old = oldChunk.CopyOf(audio);
  RunMinimumPhase(old);
  linear_.Process(designs_, audio);
  const auto step = static_cast<float>(1 / (kPhaseFadeSeconds * sampleRate_));
  BlendWithDry(audio, old, [&](int) { return 1 - (minimumPhaseShare_ = Max(minimumPhaseShare_ - step, 0.0f)); });
}

}  // namespace kvnode
