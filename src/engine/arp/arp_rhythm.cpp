/*
 * Decides which steps of a repeating rhythm sound. The cycle is worked out anew from the settings
 * on each call, and the position alone is kept between calls.
 */
#include "engine/arp/arp_rhythm.h"

#include "model/arp/euclid_pattern.h"

namespace kvnode {
namespace {

struct RhythmCycle {
  int length;
  unsigned long onsets;  ///< Bit i is step i.
};

RhythmCycle CycleOf(const ArpSettings& settings) {
  switch (settings.rhythm) {
    case ArpRhythmType::Euclid: {
      const int steps = std::clamp(settings.euclidSteps, 1, kMaxEuclidSteps);
      return {steps, EuclidPattern(steps, settings.euclidPulses, settings.euclidRotation).to_ulong()};
    }
    // Read from the lowest bit, steps 0, 1, 2, 3, 5 and 8 of 13 sound.
    case ArpRhythmType::Fibonacci: return {13, 0b0000100101111};
    case ArpRhythmType::Skip2: return {2, 1};
    case ArpRhythmType::Skip3: return {3, 1};
    default: return {1, 1};
  }
}

}  // namespace

void ArpRhythm::Seek(int64_t step, const ArpSettings& settings) {
  position_ = static_cast<int>(step % CycleOf(settings).length);
}

bool ArpRhythm::TakeStep(const ArpSettings& settings) {
  const RhythmCycle cycle = CycleOf(settings);
  // The cycle may have become shorter since the last step, so the position is wrapped before use.
  const int place = position_ % cycle.length;
  position_ = (place + 1) % cycle.length;
  return cycle.onsets >> place & 1;
}

}  // namespace kvnode
