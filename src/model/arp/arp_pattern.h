#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/relaxed.h"
#include "model/arp/arp_step.h"

/// A pattern of up to 128 steps; those beyond its length keep their values. Whatever is stored is in range.
///
/// Any thread may read and write it without a lock: each field of a step is read whole, but a reader may see a part of
/// a larger edit. A copy is a snapshot, and assigning one restores it.
class ArpPattern {
 public:
  static constexpr int kMaxSteps = 128;
  static constexpr int kDefaultLength = 16;

  /// Sixteen steps that climb through the first eight notes twice.
  ArpPattern();
  ArpPattern(const ArpPattern&) = default;
  ArpPattern& operator=(const ArpPattern&) = default;
  static ArpStep DefaultStep(int index) { return {.note = index % 8}; }

  int Length() const { return length_; }
  void SetLength(int length) { length_ = std::clamp(length, 1, kMaxSteps); }

  // `index` is 0..127.
  ArpStep Step(int index) const;
  void SetStep(int index, const ArpStep& step);
  /// `edit(ArpStep&)` changes the step.
  template <class Edit>
  void EditStep(int index, Edit edit) {
    ArpStep step = Step(index);
    edit(step);
    SetStep(index, step);
  }

  /// Every step at its defaults on the first note; the length stays.
  void Clear();
  /// Moves all 128 steps: their fixed notes, or else their pitch lane.
  void Transpose(int semitones, bool fixedNotes);

  bool IsDefault() const { return *this == Defaults(); }
  /// Changes whenever the length or a step does.
  uint32_t Digest() const;
  bool operator==(const ArpPattern& other) const;

 private:
  struct BuildDefaults {};
  explicit ArpPattern(BuildDefaults);
  static const ArpPattern& Defaults();

  /// A step in four words, each read and written whole, so that a copy of the pattern is a copy of 512 words. The
  /// values are checked once, as they come in; a stored word is always in range.
  ///   0: note, ratchet, pitch, gate, chance, chord, octave and delay, one byte each.
  ///   1: level and the first lane.  2: the second and third lanes.  3: the fourth lane, and on, tie and accent.
  using StoredStep = std::array<Relaxed<uint64_t>, 4>;
  static StoredStep Pack(const ArpStep& limited);

  Relaxed<int> length_{kDefaultLength};
  std::array<StoredStep, kMaxSteps> steps_;
};
