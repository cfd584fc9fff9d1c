/*
 * Turns the compressor's settings into what one unit is asked to do. The single-band path first
 * packs the values for the whole signal into a band, so both paths meet in the same function and
 * get the same limits. Make-up and mix start out neutral there, and only the single-band path then
 * puts the user's own in.
 */
#include "engine/effects/dynamics/compressor_targets.h"

#include "dsp/scalar.h"

namespace kvnode {
namespace {

struct Character {
  float ratio, attackMs, releaseMs, kneeDb;
};

// Any preset but Free replaces all four values at once; Free and unknown numbers hand the user's
// through.
Character CharacterOf(const CompressorSettings& settings) {
  switch (settings.sacred) {
    case CompSacred::Phi: return {1.618034f, 16.18f, 161.8f, 6.18f};
    case CompSacred::Phi2: return {2.618034f, 6.18f, 261.8f, 2.618f};
    case CompSacred::Pi: return {3.1415927f, 3.14f, 314, 3.14f};
    case CompSacred::Tesla: return {6, 3, 90, 9};
    case CompSacred::Fib: return {2, 21, 89, 13};
    default: return {settings.ratio, settings.attackMs, settings.releaseMs, settings.kneeDb};
  }
}

/// The targets of a unit without make-up and fully wet.
CompressorTargets TargetsOf(const CompressorSettings& settings, const CompressorBandSettings& band) {
  // A ratio of at least 1 keeps the slope 1 - 1 / ratio between 0 and 1. In the band path the
  // preset reaches the unit through the knee alone.
  return {.mode = {settings.topology, settings.vintage, settings.midSide},
          .curve = {.thresholdDb = band.thresholdDb,
                    .ratio = Max(band.ratio, 1.0f),
                    .kneeDb = Max(CharacterOf(settings).kneeDb, 0.0f),
                    .upwardThresholdDb = Clamp(band.upwardThresholdDb, -80.0f, 0.0f),
                    .upwardRatio = Clamp(band.upwardRatio, -1.0f, 1.0f),
                    .upwardCapDb = Clamp(settings.upwardCapDb, 0.0f, 30.0f),
                    .rangeDb = Clamp(settings.rangeDb, -48.0f, 0.0f)},
          .attackMs = Max(band.attackMs, 0.1f),
          .releaseMs = Max(band.releaseMs, 1.0f),
          .autoRelease = settings.autoRelease,
          .detector = settings.detector,
          .sidechainHighPassHz = Clamp(settings.sidechainHighPassHz, 0.0f, 500.0f),
          .stereoLink = Clamp01(settings.stereoLink),
          .autoMakeup = false,
          .makeupDb = 0,
          .mix = 1};
}

}  // namespace

CompressorTargets SingleBandTargets(const CompressorSettings& settings) {
  const Character character = CharacterOf(settings);
  // Copied for the low band's upward threshold and ratio, which the whole signal has no fields
  // for.
  CompressorBandSettings whole = settings.bands[0];
  whole.thresholdDb = settings.thresholdDb;
  whole.ratio = character.ratio;
  whole.attackMs = character.attackMs;
  whole.releaseMs = character.releaseMs;

  CompressorTargets targets = TargetsOf(settings, whole);
  targets.autoMakeup = settings.autoMakeup;
  targets.makeupDb = settings.makeupDb;
  targets.mix = Clamp01(settings.mix);
  return targets;
}

// `band` indexes the array unchecked and must be 0..2.
CompressorTargets BandTargets(const CompressorSettings& settings, int band) {
  return TargetsOf(settings, settings.bands[band]);
}

}  // namespace kvnode
