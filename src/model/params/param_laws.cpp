#include "model/params/param_laws.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kUnityVolume = 7;

constexpr std::array<float, 9> kSolfeggioHz{174, 285, 396, 417, 528, 639, 741, 852, 963};
constexpr float kLowestSnappedHz = 20;
constexpr float kHighestSnappedHz = 20000;
constexpr float kSmallestRatio = 0.001f;  // Keeps the logarithm finite.
// The rungs are decimal figures that a float holds only nearly, so a resonance halfway between two of them in decimal
// is a hair nearer to one in binary. Within this it is a tie, and a tie goes to the lower rung.
constexpr float kRungTieTolerance = 1e-6f;

using Ladder = std::array<LadderRung, 6>;
constexpr std::array<Ladder, 2> kLadders{
    Ladder{{{0.2983f, 1}, {0.4331f, 1.618f}, {0.5537f, 2.618f}, {0.6789f, 4.236f}, {0.8166f, 6.854f}, {0.9371f, 10}}},
    Ladder{{{0.2983f, 1}, {0.4864f, 2}, {0.5882f, 3}, {0.7247f, 5}, {0.8645f, 8}, {0.9371f, 10}}},
};

}  // namespace

float VolumeToGain(double volume) {
  const double ratio = std::max(volume, 0.0) / kUnityVolume;
  return static_cast<float>(ratio * ratio);
}

float SnapToSolfeggio(float hz, int lock) {
  if (lock < 1 || lock > std::ssize(kSolfeggioHz)) return hz;
  const float toneHz = kSolfeggioHz[lock - 1];
  const float octaves = std::round(std::log2(std::max(hz / toneHz, kSmallestRatio)));
  return std::clamp(toneHz * std::exp2(octaves), kLowestSnappedHz, kHighestSnappedHz);
}

const LadderRung* NearestLadderRung(float resonance, int ladder) {
  if (ladder < 1 || ladder > std::ssize(kLadders)) return nullptr;
  const auto distance = [resonance](const LadderRung& rung) { return std::abs(rung.resonance - resonance); };
  const LadderRung* nearest = &kLadders[ladder - 1].front();
  for (const LadderRung& rung : kLadders[ladder - 1]) {
    if (distance(rung) < distance(*nearest) - kRungTieTolerance) nearest = &rung;
  }
  return nearest;
}

float SnapToPhiLadder(float resonance, int ladder) {
  const LadderRung* rung = NearestLadderRung(resonance, ladder);
  return rung ? rung->resonance : resonance;
}
