#pragma once

namespace kvnode {

/// Snaps a pitch to one of a few fixed scales.
struct PitchQuantizer {
  /// In the order of the granular effect's choices.
  enum class Scale {
    Off,
    Chromatic,
    Major,
    Minor,
    MajorPentatonic,
    MinorPentatonic,
    WholeTone,
    Fibonacci,
    Octaves,
    Tesla,
    Pi,
    PhiArc,
  };

  Scale scale = Scale::Off;

  /// A scale's degrees are counted from the octave at or below the pitch, and the lower of two equally near ones wins.
  float Quantize(float semitones) const;
};

}  // namespace kvnode
