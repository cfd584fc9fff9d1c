#pragma once

#include <algorithm>
#include <array>
#include <atomic>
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
  ArpPattern(const ArpPattern& other);
  ArpPattern& operator=(const ArpPattern& other);
  static ArpStep DefaultStep(int index) { return {.note = index % 8}; }

  int Length() const { return length_; }
  void SetLength(int length) { length_ = std::clamp(length, 1, kMaxSteps); }

  // `index` is 0..127.
  ArpStep Step(int index) const;
  void SetStep(int index, const ArpStep& step);
  /// `edit(ArpStep&)` changes the step. A step that it leaves as it was is not written again.
  template <class Edit>
  void EditStep(int index, Edit edit) {
    const ArpStep before = Step(index);
    ArpStep step = before;
    edit(step);
    if (step != before) SetStep(index, step);
  }

  /// Every step at its defaults on the first note; the length stays. The playhead is left to the arpeggiator, the
  /// one writer of where it plays.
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

  static constexpr int kStepWords = 4;
  /// A step in four words, so that a copy of the pattern is a copy of 512 words. The values are checked once, as they
  /// come in; a stored word is always in range.
  ///   0: note, ratchet, pitch, gate, chance, chord, octave and delay, one byte each.
  ///   1: level and the first lane.  2: the second and third lanes.  3: the fourth lane, and on, tie and accent.
  using StoredStep = std::array<uint64_t, kStepWords>;
  static StoredStep Pack(const ArpStep& limited);

  // Each word of a pattern that others may see is read and written whole. A new pattern takes the words of the
  // defaults, which nothing changes, in one plain copy.
  static uint64_t Load(const uint64_t& word) {
    return std::atomic_ref(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
  }
  static void Store(uint64_t& word, uint64_t value) { std::atomic_ref(word).store(value, std::memory_order_relaxed); }
  const uint64_t& Word(int step, int word) const { return words_[step * kStepWords + word]; }
  uint64_t& Word(int step, int word) { return words_[step * kStepWords + word]; }

  Relaxed<int> length_{kDefaultLength};
  alignas(std::atomic_ref<uint64_t>::required_alignment) std::array<uint64_t, kMaxSteps * kStepWords> words_;
};
