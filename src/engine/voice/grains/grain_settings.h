#pragma once

#include "dsp/grain_window.h"

namespace kvnode {

struct OscGrainSettings;

/// What a `GrainEngine` plays. A sounding grain keeps the place, pitch and length that it started with.
struct GrainSettings {
  /// The knobs of an oscillator, with their global modulation.
  static GrainSettings Of(const OscGrainSettings& knobs);
  /// Every value within its range, and the region in order.
  GrainSettings Limited() const;

  float density = 30;  ///< Grains per second, 0.5..200.
  float sizeMs = 120;  ///< 2..500.
  GrainWindowType window = GrainWindowType::Hann;
  float spray = 0;    ///< 0..1: how unevenly grains are spaced, and how unequal their lengths are.
  float jitter = 0;   ///< 0..1 of the region: how far a grain may start from the position.
  float shimmer = 0;  ///< 0..1: makes grains one or two octaves higher likelier.
  float reverse = 0;  ///< 0..1: the chance of a reversed grain.
  float spread = 0;   ///< 0..1: how far a grain may be panned.

  /// The played pitch on the MIDI note scale, with all tuning and bend.
  float note = 60;
  float transpose = 0;  ///< Semitones, -24..24.
  /// The note that plays a source at its own speed; below 0 for the source's own root.
  int rootOverride = -1;

  /// The part of the source that is played, in shares of its length.
  float regionStart = 0, regionEnd = 1;
  float position = 0;  ///< 0..1 of the region.
  /// -2..2. The position runs through the region this many times a second; when it follows, this much faster than
  /// the note.
  float scanRate = 0;
  /// The position runs on through the region at the speed of the note.
  bool follow = false;
  /// From 0 to 1, this takes the place of `position`, which then only moves it a little. Not used while following.
  float framePosition = -1;
  /// 0..1 across the sources. Between two of them, each grain takes one by chance.
  float sourceMorph = 0;
};

}  // namespace kvnode
