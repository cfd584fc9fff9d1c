#pragma once

#include "model/wavetable/frame_spectrum.h"

/// In the order of the "Spec Morph" parameters.
enum class SpectralWarpKind {
  Off,
  HarmStretch,
  Inharmonic,
  Smear,
  Randomize,
  FibShift,
  PhiScale,
  LowPass,
  HighPass,
  PhaseDisperse,
  Vocode,
  FormantScale,
  ShepardTone,
};

struct SpectralWarpSetting {
  SpectralWarpKind kind = SpectralWarpKind::Off;
  float amount = 0.5f;  ///< 0..1.
  /// For `Vocode`: the played pitch against that of the sound which the table was made from.
  float pitchRatio = 1;

  bool operator==(const SpectralWarpSetting&) const = default;
};

/// True for the kinds that leave a spectrum as it is at an amount of one half.
bool IsNeutralAtMiddle(SpectralWarpKind kind);

/// The factor on an oscillator's pitch that makes up for the octave by which `ShepardTone` raises its spectrum.
float ShepardPitchRatio(float amount);

/// Writes the whole of `target`. Harmonics above `binCount` will not be heard, and may be left out. Any thread; it does
/// not allocate.
void ApplySpectralWarp(const SpectralWarpSetting& warp, const FrameSpectrumBins& source, int binCount,
                       FrameSpectrumBins& target);
