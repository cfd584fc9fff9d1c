/*
 * Turns the reverb's choices and knobs into delay times, decay times for each band and loop gains.
 * An algorithm's row bends the size and damping knobs before the decay times are worked out.
 * Nothing here keeps state, so the order of calls is free.
 */
#include "engine/effects/reverb/reverb_voicing.h"

#include <algorithm>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

// Rows are found by the enumerator's value, so they must keep the order of ReverbPattern. The
// longest line, 89 ms, comes to 0.534 s at a room of 6, within ReverbTank's 0.64 s.
constexpr ReverbPatternTimes kPatterns[] = {
    {{29.7, 37.1, 41.1, 43.7, 53.1, 59.3, 61.9, 67.3}, {7, 11, 17, 23, 31, 41}},  // Gardner
    {{21, 34, 47, 55, 63, 76, 83, 89}, {5, 8, 13, 21, 34, 55}},                   // Fibonacci
    {{31, 41, 59, 29, 53, 58, 43, 67}, {3, 9, 15, 22, 31, 47}},                   // Pi
    {{25, 40.4, 53.8, 75, 65.45, 80.9, 47.5, 57.5}, {6, 10, 16, 26, 42, 68}},     // Phi
    {{33, 39, 47, 59, 63, 69, 79, 86}, {3, 6, 9, 18, 27, 36}},                    // Tesla
    {{23, 31, 41, 47, 53, 61, 71, 79}, {5, 7, 11, 17, 23, 29}},                   // Primes
    {{46, 28, 20, 19, 15, 13, 11, 9}, {5.7, 7.1, 9.5, 12.5, 15.2, 19.2}},         // Cymatic
    {{73, 79, 83, 89, 71, 67, 61, 53}, {30, 47, 63, 81, 102, 128}},               // Cathedral
    {{17, 19, 23, 26, 29, 22, 21, 18}, {4, 8, 13, 17, 21, 25}},                   // Garage
    {{5, 7, 8, 9, 11, 12, 6, 10}, {1.5, 3, 5, 7, 9, 12}},                         // Bathroom
};

constexpr ReverbVoicing kVoicings[] = {
    {0, 0, 1, 1, false},                 // Custom
    {0.1f, -0.1f, 1.2f, 1.15f, false},   // Plate
    {-0.05f, 0, 1.4f, 1.24f, false},     // Hall
    {-0.15f, 0.1f, 0.8f, 0.85f, false},  // Room
    {0.17f, 0, 1.8f, 1.3f, true},        // Spring
};

}  // namespace

const ReverbPatternTimes& TimesOf(ReverbPattern pattern) {
  // A negative value turns into a huge unsigned index, so the one bound check sends it to row 0 as
  // well.
  const auto index = static_cast<std::size_t>(pattern);
  return kPatterns[index < std::size(kPatterns) ? index : 0];
}

const ReverbVoicing& VoicingOf(ReverbAlgorithm algorithm) {
  return kVoicings[static_cast<int>(std::clamp(algorithm, ReverbAlgorithm::Custom, ReverbAlgorithm::Spring))];
}

float SizeToDecaySeconds(float size) { return std::exp2(12 * Clamp01(size) - 6); }

ReverbDecay ReverbDecay::Of(const ReverbSettings& settings) {
  constexpr float kMostDamping = 0.85f;
  const ReverbVoicing& voicing = VoicingOf(settings.algorithm);
  const float main = Max(voicing.decayScale * SizeToDecaySeconds(settings.size), kShortestSeconds);
  // The offset is clamped together with the knob: Room at a damp of 0.35 gives 0.45, so the treble
  // keeps 1 - 0.85 * 0.45 = 0.6175 of the main time.
  const float undamped = 1 - kMostDamping * Clamp01(Clamp01(settings.damp) + voicing.dampingOffset);
  return {main, Max(main * Clamp(settings.lowDecay, 0.1f, 2), kShortestSeconds),
          Max(main * undamped * Clamp(settings.highDecay, 0.1f, 2), kShortestSeconds)};
}

// 60 dB is a factor of 10^-3, hence -3 ln 10: a loop a tenth as long as the decay gets 10^-0.3,
// about 0.5.
Float8 GainForDecay(Float8 loopFrames, double decayFrames) {
  return Exp<Float8>(loopFrames * static_cast<float>(-3 * std::numbers::ln10 / decayFrames));
}

}  // namespace kvnode
