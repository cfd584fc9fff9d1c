#pragma once

#include <cstdint>
#include <mutex>

#include "model/wavetable/wavetable_source.h"

/// Where loaders, the editor and a restore store each oscillator's own table. A slot remembers its last two tables by
/// their content, so storing the same frames again, or undoing a change, builds nothing.
///
/// Any thread but the audio thread. Slots outside 0..2 are ignored.
class SampleSlots {
 public:
  static constexpr int kSlots = 3, kMaxFrames = 256;

  /// `tables` must outlive it.
  explicit SampleSlots(OscillatorWavetables& tables) : tables_(tables) {}

  /// Makes the whole frames of 2048 samples the slot's table, as far as the limit. Without one, nothing changes. A
  /// harmonic limit below 1 means none.
  void Store(int slot, std::span<const float> frames, WavetableOptions options = {});
  /// Drops the slot's tables; its oscillator is left with the library's.
  void Clear(int slot);

  /// Null for an empty slot.
  WavetableRef Active(int slot) const;

 private:
  struct Entry {
    std::uint64_t hash = 0;
    WavetableRef table;
  };
  struct Slot {
    Entry newest, older;
  };

  OscillatorWavetables& tables_;
  std::mutex mutex_;
  std::array<Slot, kSlots> slots_;
};
