#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "base/fixed_vector.h"
#include "base/relaxed.h"

/// One sounding grain, as the editor draws it.
struct GrainDot {
  float position = 0;  ///< 0..1 across the part of the source that is played.
  float phase = 0;     ///< 0..1 through its window.
  float pan = 0;       ///< -1..1.
};

/// The grains of several engines.
struct GrainDots {
  FixedVector<GrainDot, 128> dots;
  /// Changes for as long as any of the engines runs.
  std::uint32_t version = 0;
};

/// What one grain engine shows. The thread that renders it writes; any thread may read, and may see two snapshots
/// mixed.
struct GrainDisplay {
  static constexpr int kSlots = 64;

  struct Slot {
    Relaxed<float> position, phase, pan;
  };

  std::array<Slot, kSlots> slots;
  Relaxed<std::uint64_t> activeSlots;  ///< One bit a slot.
  Relaxed<std::uint32_t> version;

  /// Adds as many of the sounding grains as there is room for.
  void AddTo(GrainDots& grains) const {
    grains.version += version;
    for (std::uint64_t left = activeSlots; left != 0; left &= left - 1) {
      const Slot& slot = slots[std::countr_zero(left)];
      grains.dots.Add({slot.position, slot.phase, slot.pan});
    }
  }
};
