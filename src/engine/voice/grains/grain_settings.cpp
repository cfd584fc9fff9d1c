/*
 * Copies an oscillator's grain knobs into engine settings and, as a separate step that
 * `GrainEngine::SetSettings` runs, brings those settings within their ranges.
 */
#include "engine/voice/grains/grain_settings.h"

#include "engine/core/settings/osc_settings.h"

namespace kvnode {
namespace {

constexpr float kLowestDensity = 0.5f, kHighestDensity = 200;
constexpr float kShortestMs = 2, kLongestMs = 500;
constexpr float kMostTranspose = 24, kFastestScan = 2;
// Notes 0 to 127 with 122 semitones to either side, the same reach as the 12200 cents of
// `LaneOscillator::pitchCents`.
constexpr float kLowestNote = -122, kHighestNote = 127 + 122;

}  // namespace

// Nothing is limited here, and the note, root, region, follow, frame position and source morph
// keep their defaults until the caller sets them.
GrainSettings GrainSettings::Of(const OscGrainSettings& knobs) {
  return {.density = knobs.density,
          .sizeMs = knobs.size,
          .window = GrainWindowFromChoice(knobs.shape),
          .spray = knobs.spray,
          .jitter = knobs.jitter,
          .shimmer = knobs.shimmer,
          .reverse = knobs.reverse,
          .spread = knobs.stereo,
          .transpose = knobs.pitch,
          .position = knobs.pos,
          .scanRate = knobs.scan};
}

GrainSettings GrainSettings::Limited() const {
  GrainSettings limited = *this;
  limited.density = Clamp(density, kLowestDensity, kHighestDensity);
  limited.sizeMs = Clamp(sizeMs, kShortestMs, kLongestMs);
  limited.note = Clamp(note, kLowestNote, kHighestNote);
  limited.transpose = Clamp(FiniteOrZero(transpose), -kMostTranspose, kMostTranspose);
  limited.scanRate = Clamp(FiniteOrZero(scanRate), -kFastestScan, kFastestScan);
  // Both ends are read from the unchanged members, so a region of 0.8 to 0.3 becomes 0.3 to 0.8;
  // reading `limited.regionStart` for the second would collapse it to 0.3.
  limited.regionStart = Min(Clamp01(regionStart), Clamp01(regionEnd));
  limited.regionEnd = Max(Clamp01(regionStart), Clamp01(regionEnd));
  for (float* share : {&limited.spray, &limited.jitter, &limited.shimmer, &limited.reverse, &limited.spread,
                       &limited.position, &limited.sourceMorph})
    *share = Clamp01(*share);
  // `rootOverride` and `framePosition` pass as they are, since a negative value switches them off.
  return limited;
}

}  // namespace kvnode
