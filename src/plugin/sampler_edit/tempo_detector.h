#pragma once

#include <span>

struct DetectedTempo {
  double bpm = 0;
  double confidence = 0;  ///< How far the best tempo stands out; 0 when none does.
};

/// The tempo of a mono sound from the autocorrelation of its onsets, 70..180 BPM. A sound whose length comes within
/// 2 % of a usual number of beats gets exactly that tempo. Nothing for less than 1.5 s.
DetectedTempo DetectTempo(std::span<const float> mono, double sampleRate);
