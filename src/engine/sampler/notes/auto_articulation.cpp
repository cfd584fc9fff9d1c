#include "engine/sampler/notes/auto_articulation.h"

#include <cmath>

namespace kvnode {
namespace {

/// MIDI velocities. Between the first two the articulation stays as it was.
struct Thresholds {
  int longBelow, accentFrom, staccatoFrom;
};

constexpr Thresholds kNormalThresholds{50, 90, 110}, kSoftThresholds{40, 100, 115};
/// The range of the previous articulation is this much wider, so that even playing does not flip between two.
constexpr int kHysteresis = 4;

}  // namespace

Articulation AutoArticulation::Choose(const OrchestraSettings& orchestra, float velocity) {
  const auto chosen = static_cast<Articulation>(orchestra.articulation);
  if (orchestra.articulationAuto == 0) {
    previous_.reset();
    return chosen;
  }
  Thresholds limits = orchestra.articulationAuto == 1 ? kNormalThresholds : kSoftThresholds;
  if (previous_ == Articulation::Long) limits.longBelow += kHysteresis;
  if (previous_ == Articulation::Staccato) limits.staccatoFrom -= kHysteresis;
  if (previous_ == Articulation::Accent) {
    limits.accentFrom -= kHysteresis;
    limits.staccatoFrom += kHysteresis;
  }

  const long midiVelocity = std::lround(velocity * 127);
  if (midiVelocity < limits.longBelow) {
    previous_ = Articulation::Long;
  } else if (midiVelocity >= limits.accentFrom) {
    previous_ = midiVelocity < limits.staccatoFrom ? Articulation::Accent : Articulation::Staccato;
  } else {
    previous_ = previous_.value_or(chosen);
  }
  return *previous_;
}

}  // namespace kvnode
