#pragma once

#include "base/fixed_vector.h"

class Wavetable;

/// One copy of a sample, with an octave less bandwidth than the copy before it.
struct SampleLevel {
  static constexpr int kUnbroken = 31;

  const float* left = nullptr;
  const float* right = nullptr;  ///< Null for mono.
  int frames = 0;
  /// It holds one frame for every 2^shift of the first level.
  int shift = 0;
  /// For the frames of a wavetable: guard samples lie between its runs of 2^cycleBits (see `MipLevelView`).
  int cycleBits = kUnbroken;
};

/// Audio as a sample oscillator or a grain engine reads it. It owns nothing.
struct TableSampleSource {
  /// A table offers every other mip level, an octave apart, as far as its 19 levels go, so that grains played more
  /// than five octaves above a frame still find a copy with an octave fewer harmonics for each.
  static constexpr int kMaxLevels = 10;
  /// A cubic read needs this many.
  static constexpr int kFewestFrames = 4;

  FixedVector<SampleLevel, kMaxLevels> levels;
  double sampleRate = 44100;
  int rootNote = 60;

  /// The frames of a table as one long mono sample, of which middle C plays one frame a cycle.
  static TableSampleSource Of(const Wavetable& table);

  int FrameCount() const { return levels.empty() ? 0 : levels[0].frames; }
  bool IsPlayable() const { return FrameCount() >= kFewestFrames; }
};
