/*
 * Runs the distortion either as one unit over the full signal or as one unit for each crossover
 * band, whose outputs are summed. Process follows the multiband switch through a fade and restarts
 * the units when the mode changes. For each stretch FollowDrive settles how hard the drive is
 * before TargetsOf turns the settings into clamped targets, because the automatic oversampling
 * depends on it. Meters and the analyser are fed only while the context asks for analysis.
 */
#include "engine/effects/drive/distortion_effect.h"

#include "dsp/fast_math.h"
#include "engine/effects/drive/clip_curves.h"

namespace kvnode {
namespace {

// Two thresholds, so that a drive which wavers does not switch the oversampling to and fro.
constexpr float kHardDriveAbove = 0.42f, kSoftDriveUpTo = 0.38f;

// Automatic oversampling never drops to 1, so it stays on the side of Latency that reports a
// delay.
int OversamplingFactor(DistOversampling choice, bool isDrivenHard) {
  switch (choice) {
    case DistOversampling::X1: return 1;
    case DistOversampling::X2: return 2;
    case DistOversampling::X4: return 4;
    default: return isDrivenHard ? 4 : 2;
  }
}

float BandGainDb(float after, float before) {
  constexpr float kLeastLevel = 1e-5f, kMostDb = 24;
  // A nearly silent input reads as 0 dB, which also avoids a division by zero. A loss reads as 0
  // too; a rise from 0.1 to 0.2 reads as about 6 dB.
  return before < kLeastLevel ? 0 : Clamp(GainToDb(after / before), 0.0f, kMostDb);
}

}  // namespace

void DistortionEffect::Prepare(double sampleRate) {
  analyser_.Prepare(sampleRate);
  multiband_.Prepare(kDeepSwitchFade, sampleRate);
  crossover_.Prepare(sampleRate);
  for (Distortion& unit : units_) unit.Prepare(sampleRate);
}

bool DistortionEffect::IsSounding() const {
  // Units outside the current mode are left out, since they may still hold the mix of their last
  // use.
  return std::any_of(units_.begin(), units_.begin() + UnitCount(),
                     [](const Distortion& unit) { return unit.Mix() >= kSilentMix; });
}

int DistortionEffect::Latency(const FxParams& params) const {
  // The report does not follow the factor in use, so it stays put when the drive moves automatic
  // oversampling between 2 and 4.
  return params.distortion.oversampling == DistOversampling::X1 ? 0 : MaxLatency();
}

void DistortionEffect::Start(const FxParams& params, const FxContext&, FxStart) {
  // The mode comes first, because FollowDrive and TargetsOf read it while the units start.
  multiband_.JumpTo(params.distortion.multiband);
  StartUnits(params.distortion);
}

void DistortionEffect::Stop() {
  meters_.distortionGainDb.fill(0.0f);
  meters_.distortionAutoGainDb = 0;
  analyser_.Reset();
}

void DistortionEffect::StartUnits(const DistortionSettings& settings) {
  // One choice of oversampling serves both modes, and it starts afresh here, where the output is dry. It differs from
  // one kept for each mode only while the drive sits between the two thresholds, and then only in silence.
  isDrivenHard_ = false;
  // This must come before TargetsOf, which reads the result. Starting from false, a drive of 0.40
  // counts as soft.
  FollowDrive(settings);
  crossover_.Clear();
  sumSafePeak_.Reset();
  for (int unit = 0; unit < UnitCount(); ++unit) units_[unit].Start(TargetsOf(settings, unit));
  meters_.distortionGainDb.fill(0.0f);
}

void DistortionEffect::FollowDrive(const DistortionSettings& settings) {
  float drive = Abs(settings.drive);
  // The hardest driven band decides for them all. With one factor the bands share one delay, so
  // they still line up when they are summed.
  if (multiband_.Current()) {
    drive = 0;
    for (const DistortionBandSettings& band : settings.bands) drive = Max(drive, Abs(band.drive));
  }
  // A drive that rises to 0.43 becomes hard, stays so at 0.40 and turns soft again at 0.38.
  isDrivenHard_ = drive > (isDrivenHard_ ? kSoftDriveUpTo : kHardDriveAbove);
}

DistortionTargets DistortionEffect::TargetsOf(const DistortionSettings& settings, int unit) const {
  const DistVoicing voicing =
      DistSacredPreset(settings.sacred).value_or(DistVoicing{settings.type, settings.bias, settings.toneHz});
  // With a single band the unit takes only the main drive; its other band settings keep their
  // defaults.
  const DistortionBandSettings band =
      multiband_.Current() ? settings.bands[unit] : DistortionBandSettings{.drive = settings.drive};
  // A choice of 0 inherits the type of the preset or the main knob, and n stands for the enum
  // value n - 1. A band's own choice therefore overrides even a sacred family's type, though not
  // its bias or tone.
  const int typeChoice = std::clamp(band.typeChoice, 0, kNumClipTypes);
  // Without a filter, filterPre is forced to false, so that moving that switch leaves the mode
  // equal and starts no fade. The band's mix scales with the main one: 0.5 and 0.8 give 0.4.
  return {.mode = {.type = typeChoice == 0 ? voicing.type : static_cast<ClipType>(typeChoice - 1),
                   .oversamplingFactor = OversamplingFactor(settings.oversampling, isDrivenHard_),
                   .filter = settings.filter,
                   .filterPre = settings.filterPre && settings.filter != DistFilterType::None,
                   .midSide = settings.midSide,
                   .safePeak = settings.safePeak},
          .drive = Clamp(band.drive, -1.0f, 1.0f),
          .mix = Clamp01(band.mix * settings.mix),
          .bias = Clamp(voicing.bias, -0.5f, 0.5f),
          .toneHz = Clamp(voicing.toneHz, 400.0f, 20000.0f),
          .filterHz = Clamp(settings.filterCutoffHz, 20.0f, 20000.0f),
          .filterQ = CurveToRange(settings.filterResonance),
          .filterBlend = Clamp01(settings.filterBlend),
          .autoGain = settings.autoGain};
}

void DistortionEffect::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  const DistortionSettings& settings = params.distortion;
  multiband_.FollowThrough(settings.multiband, audio, [&](StereoSpan stretch, int, bool switched) {
    // The units restart before FollowDrive and the processing below, so that none carries sound
    // over from the other mode.
    if (switched) StartUnits(settings);
    FollowDrive(settings);
    StereoChunk dryChunk;
    // The units work in place, so the dry signal for the fade has to be copied first.
    const StereoSpan dry = dryChunk.CopyOf(stretch);
    if (multiband_.Current()) {
      ProcessBands(settings, context.analysing, stretch);
    } else {
      ProcessUnit(settings, 0, context.analysing, stretch);
    }
    // This fade goes through the dry signal, while a unit's own mode fade goes through silence.
    if (!multiband_.Fade().IsAtRest()) BlendWithDry(stretch, dry, [this](int) { return multiband_.Fade().Next(); });
  });

  if (!context.analysing) return;
  analyser_.Push(audio);
  // The meter shows the first unit's gain, which in multiband mode is that of the first band
  // alone.
  meters_.distortionAutoGainDb = GainToDb(units_[0].AutoGain());
}

void DistortionEffect::ProcessUnit(const DistortionSettings& settings, int unit, bool metered, StereoSpan audio) {
  // The level has to be read before the unit overwrites the audio, and it is not measured at all
  // when no meter needs it.
  const float levelBefore = metered ? StereoRms(audio) : 0;
  units_[unit].Process(TargetsOf(settings, unit), audio);
  if (metered) meters_.distortionGainDb[unit] = BandGainDb(StereoRms(audio), levelBefore);
}

void DistortionEffect::ProcessBands(const DistortionSettings& settings, bool metered, StereoSpan audio) {
  BandChunks bands(audio.frames);
  crossover_.Split(settings.crossoverLowHz, settings.crossoverHighHz, audio, bands);
  for (int band = 0; band < kNumCrossoverBands; ++band) ProcessUnit(settings, band, metered, bands[band]);
  bands.SumInto(audio);
  // The ceiling on the sum comes and goes with the units' own, at the silent point of their fades, so it never clicks.
  sumSafePeak_.Process(units_[0].Mode().safePeak, audio);
}

}  // namespace kvnode
