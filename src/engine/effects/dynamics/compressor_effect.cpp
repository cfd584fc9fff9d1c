/*
 * Runs the compressor as a rack effect with look-ahead, an optional external key and either one
 * unit on the whole signal or one for each band of a crossover. Process cuts the audio where the
 * band switch flips, and ProcessStretch delays the sound while the key stays undelayed, so the
 * gain moves before a peak arrives. Changes of mode are hidden in layers: CrossfadingCompressor
 * blends a unit with a copy in the old mode, and the duck and the band switch blend towards the
 * delayed dry signal.
 */
#include "engine/effects/dynamics/compressor_effect.h"

namespace kvnode {
namespace {

constexpr float kLongestLookaheadMs = 5;
constexpr double kModeCrossfadeSeconds = 0.015;
constexpr double kBandGlideSeconds = 0.005;

/// A new topology or vintage also takes the effect back for a moment.
constexpr FadeShape kDuck = {.outSeconds = 0.000325f, .inSeconds = 0.0065f, .floor = 0.35f};

float BandsMakeupDb(const CompressorSettings& settings) {
  if (!settings.autoMakeup) return settings.makeupDb;
  float meanReductionDb = 0;
  // All bands share one automatic make-up, taken from their mean reduction, so it does not shift
  // the balance between them. Reductions of 6, 9 and 12 dB count as 9.
  for (const CompressorBandSettings& band : settings.bands)
    meanReductionDb += FullScaleReductionDb(band.thresholdDb, band.ratio) / kNumCrossoverBands;
  return AutoMakeupDb(settings.topology, meanReductionDb, settings.rangeDb);
}

float BandGain(const CompressorSettings& settings, const CompressorBandSettings& band) {
  // One soloed band silences those that are merely on. The caller glides towards the 0 returned
  // here, so muting and soloing do not click.
  const bool anySolo = std::ranges::count(settings.bands, CompBandState::Solo, &CompressorBandSettings::state) > 0;
  if (band.state != (anySolo ? CompBandState::Solo : CompBandState::On)) return 0;
  return FastDbToGain(BandsMakeupDb(settings)) * FastDbToGain(band.gainDb);
}

// The returned span points into `room`, which must outlive it. Without an external key `room` is
// left unused and the caller may fill it.
std::optional<StereoSpan> CopyExternalKey(const FxContext& context, int frames, StereoChunk& room) {
  if (!context.HasKey()) return std::nullopt;
  const StereoSpan key = room.Span(frames);
  std::copy_n(context.keyLeft, frames, key.left);
  std::copy_n(context.keyRight, frames, key.right);
  // A single NaN would stay in the key filter and the detectors, which feed on their own past
  // values.
  ZeroNonFinite(key);
  return key;
}

}  // namespace

void CrossfadingCompressor::Prepare(double sampleRate) {
  unit_.Prepare(sampleRate);
  // At 48 kHz the crossfade takes 720 samples, so the old unit's share falls by 1/720 per sample.
  fadeStep_ = static_cast<float>(1 / (kModeCrossfadeSeconds * sampleRate));
}

void CrossfadingCompressor::Start(const CompressorTargets& targets, bool inMidSound) {
  unit_.Start(targets, inMidSound);
  oldShare_ = 0;
}

float CrossfadingCompressor::Process(const CompressorTargets& targets, StereoSpan key, StereoSpan audio) {
  // While a fade runs, the requested mode is not looked at. A second change waits until the old
  // unit's share has reached 0, since there is room for just one old unit.
  if (oldShare_ <= 0) {
    if (targets.mode == unit_.Mode()) return unit_.Process(targets, key, audio);
    // The copy takes the filter states, detectors and gains along, so the old sound goes on
    // unbroken in its old mode.
    oldUnit_ = unit_;
    unit_.SetMode(targets.mode);
    oldShare_ = 1;
  }
  StereoChunk oldChunk;
  // This copy has to be made before unit_ runs, because that overwrites the audio in place.
  const StereoSpan old = oldChunk.CopyOf(audio);
  oldUnit_.Process(targets, key, old);
  const float reductionDb = unit_.Process(targets, key, audio);
  BlendWithDry(audio, old, [this](int) { return 1 - (oldShare_ = Max(oldShare_ - fadeStep_, 0.0f)); });
  return reductionDb;
}

void CompressorEffect::Prepare(double sampleRate) {
  // Must come first, as MaxLatency() works from it and sizes the look-ahead lines below.
  sampleRate_ = sampleRate;
  analyser_.Prepare(sampleRate);
  multiband_.Prepare(kDeepSwitchFade, sampleRate);
  duck_.Prepare(kDuck, sampleRate);
  lookahead_.Prepare(sampleRate, MaxLatency());
  crossover_.Prepare(sampleRate);
  for (Band& band : bands_) {
    band.lookahead.Prepare(sampleRate, MaxLatency());
    band.unit.Prepare(sampleRate);
    band.gain.Prepare(kBandGlideSeconds, sampleRate);
  }
  bandsMix_.Prepare(kBandGlideSeconds, sampleRate);
}

int CompressorEffect::MaxLatency() const { return static_cast<int>(kLongestLookaheadMs * sampleRate_ / 1000); }

int CompressorEffect::Latency(const FxParams& params) const {
  // Clamps to the limit that MaxLatency() uses and rounds down in the same way, so the delay
  // always fits the lines. At 48 kHz, 5 ms is 240 frames.
  return static_cast<int>(Clamp(params.compressor.lookaheadMs, 0.0f, kLongestLookaheadMs) * sampleRate_ / 1000);
}

bool CompressorEffect::IsSounding() const {
  // Looks at the gliding mix and not at the setting, so a mix turned down to 0 still counts as
  // sounding until its glide has faded out.
  return (multiband_.Current() ? bandsMix_.Value() : bands_[0].unit.Mix()) >= kSilentMix;
}

void CompressorEffect::Start(const FxParams& params, const FxContext&, FxStart start) {
  // StartUnits reads the switch, so the switch has to jump before the units start.
  multiband_.JumpTo(params.compressor.multiband);
  duck_.JumpTo({params.compressor.topology, params.compressor.vintage});
  lookahead_.Reset(Latency(params));
  StartUnits(params, start == FxStart::FadeIn);
}

void CompressorEffect::Stop() {
  meters_.compressorReductionDb.fill(0.0f);
  meters_.compressorThresholdDb.fill(0.0f);
  meters_.compressorSplitHz.fill(0.0f);
  analyser_.Reset();
}

void CompressorEffect::ShowSettings(const CompressorSettings& settings) {
  for (int band = 0; band < kNumCrossoverBands; ++band)
    meters_.compressorThresholdDb[band] = settings.multiband ? settings.bands[band].thresholdDb : settings.thresholdDb;
  const auto [lowHz, highHz] = DistCrossover::SplitFrequencies(settings.crossoverLowHz, settings.crossoverHighHz);
  meters_.compressorSplitHz[0] = lowHz;
  meters_.compressorSplitHz[1] = highHz;
}

void CompressorEffect::StartUnits(const FxParams& params, bool inMidSound) {
  const CompressorSettings& settings = params.compressor;
  meters_.compressorReductionDb.fill(0.0f);
  // With one band just the first unit starts. The others keep old states, which do no harm because
  // a switch to three bands starts them all again.
  if (!multiband_.Current()) return bands_[0].unit.Start(SingleBandTargets(settings), inMidSound);

  crossover_.Clear();
  for (int index = 0; index < kNumCrossoverBands; ++index) {
    bands_[index].lookahead.Reset(Latency(params));
    bands_[index].unit.Start(BandTargets(settings, index), inMidSound);
    bands_[index].gain.Reset();
  }
  bandsMix_.JumpTo(Clamp01(settings.mix));
}

void CompressorEffect::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  if (context.analysing) analyser_.Push(audio);
  ShowSettings(params.compressor);
  // A change between one band and three fades to the dry input and back (2 ms, 8 ms), held at the dry input while the
  // new look-ahead lines fill: the units and the crossover start afresh there, and a duck to 35 % would let their jump
  // through. Each unit's own change of topology, vintage or mid/side crossfades from a copy, in either mode.
  multiband_.FollowThrough(params.compressor.multiband, audio, [&](StereoSpan stretch, int offset, bool switched) {
    if (switched) {
      StartUnits(params, true);
      // The bands' look-ahead lines have just been emptied, so the fade waits until they are full.
      // One band needs no wait: its sound comes from lookahead_, which runs in both modes.
      multiband_.Fade().Hold(multiband_.Current() ? Latency(params) : 0);
    }
    // The context moves along with the stretch, which keeps an external key in step with the
    // audio.
    ProcessStretch(params, context.At(offset), stretch);
  });
}

void CompressorEffect::ProcessStretch(const FxParams& params, const FxContext& context, StereoSpan audio) {
  const CompressorSettings& settings = params.compressor;
  StereoChunk keyChunk, dryChunk;
  const std::optional<StereoSpan> externalKey = CopyExternalKey(context, audio.frames, keyChunk);
  const StereoSpan dry = dryChunk.CopyOf(audio);
  // Runs with three bands too, though its output is then heard only during a fade, so that it is
  // full when the switch goes back to one band.
  lookahead_.Process(dry, Latency(params));

  if (multiband_.Current()) {
    ProcessBands(params, externalKey, audio);
  } else {
    // The key is taken from the audio before the next line replaces that with its delayed copy.
    // Swapping the two would lose the look-ahead.
    const StereoSpan key = externalKey ? *externalKey : keyChunk.CopyOf(audio);
    audio.CopyFrom(dry);
    meters_.compressorReductionDb[0] = bands_[0].unit.Process(SingleBandTargets(settings), key, audio);
  }

  duck_.Follow({settings.topology, settings.vintage});
  if (duck_.Fade().IsAtRest() && multiband_.Fade().IsAtRest()) return;
  // The two fades multiply, so a duck during a band switch goes lower still: 0.35 times 0.5 leaves
  // 0.175 of the compressed sound. Both advance on every sample, even if one of them is at rest.
  BlendWithDry(audio, dry, [this](int) { return duck_.Fade().Next() * multiband_.Fade().Next(); });
}

void CompressorEffect::ProcessBands(const FxParams& params, std::optional<StereoSpan> externalKey, StereoSpan audio) {
  const CompressorSettings& settings = params.compressor;
  BandChunks split(audio.frames), compressed(audio.frames);
  crossover_.Split(settings.crossoverLowHz, settings.crossoverHighHz, audio, split);

  for (int index = 0; index < kNumCrossoverBands; ++index) {
    Band& band = bands_[index];
    StereoChunk keyChunk;
    // An external key goes whole to every band. Without one, each band listens to its own part of
    // the signal, copied before the delay below.
    const StereoSpan key = externalKey ? *externalKey : keyChunk.CopyOf(split[index]);
    band.lookahead.Process(split[index], Latency(params));
    // The delayed band stays untouched in `split`, because it is needed again for the dry sum.
    compressed[index].CopyFrom(split[index]);
    meters_.compressorReductionDb[index] = band.unit.Process(BandTargets(settings, index), key, compressed[index]);
    ApplyGain(compressed[index], Glide(band.gain, BandGain(settings, settings.bands[index]), audio.frames));
  }

  // The dry part of the mix is the sum of the bands, which has their phase.
  StereoChunk sumChunk;
  const StereoSpan sum = sumChunk.Span(audio.frames);
  split.SumInto(sum);
  compressed.SumInto(audio);
  // The band gains touch the compressed part alone, so a muted band is still heard through the dry
  // sum while the mix is below 1.
  BlendWithDry(audio, sum, Glide(bandsMix_, Clamp01(settings.mix), audio.frames));
}

}  // namespace kvnode
