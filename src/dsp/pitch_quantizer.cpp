/*
 * Rounds a pitch in semitones either to a multiple of a fixed step or to the nearest entry in a
 * list of degrees, as the scale chooses, and passes it through unchanged when off.
 */
#include "dsp/pitch_quantizer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kvnode {
namespace {

constexpr float kOctave = 12, kGoldenStep = 1.618f;

// Ties go away from zero: with a step of 12, 6 becomes 12 and -6 becomes -12.
float NearestMultiple(float semitones, float step) { return std::round(semitones / step) * step; }

// The floor keeps the remainder positive below zero: -0.8 lies 11.2 above -12, so Major gives -1.
// The first minimum wins a tie, so the degrees must stay in ascending order.
float NearestDegree(float semitones, std::initializer_list<float> degrees) {
  const float octave = std::floor(semitones / kOctave) * kOctave;
  return octave + std::ranges::min(degrees, {}, [&](float degree) { return std::fabs(semitones - octave - degree); });
}

}  // namespace

float PitchQuantizer::Quantize(float semitones) const {
  switch (scale) {
    case Scale::Chromatic: return NearestMultiple(semitones, 1);
    case Scale::Major: return NearestDegree(semitones, {0, 2, 4, 5, 7, 9, 11});
    case Scale::Minor: return NearestDegree(semitones, {0, 2, 3, 5, 7, 8, 10});
    case Scale::MajorPentatonic: return NearestDegree(semitones, {0, 2, 4, 7, 9});
    case Scale::MinorPentatonic: return NearestDegree(semitones, {0, 3, 5, 7, 10});
    case Scale::WholeTone: return NearestDegree(semitones, {0, 2, 4, 6, 8, 10});
    case Scale::Fibonacci: return NearestDegree(semitones, {0, 1, 2, 3, 5, 8, 13});
    case Scale::Octaves: return NearestMultiple(semitones, kOctave);
    case Scale::Tesla: return NearestDegree(semitones, {0, 3, 6, 9});
    case Scale::Pi: return NearestDegree(semitones, {0, 3, 4, 8, 9});
    case Scale::PhiArc: return NearestMultiple(semitones, kGoldenStep);
    case Scale::Off: break;
  }
  return semitones;
}

}  // namespace kvnode
