/*
 * Keeps an arpeggiator pattern as 64-bit words, four to a step, and converts between them and
 * `ArpStep`. New values enter through `SetStep`, which limits, packs and stores them, so `Step`
 * can unpack without checks; copies take over words that are already packed. Words are loaded and
 * stored singly with relaxed atomics, so a reader may find a step with some words old and some
 * new, yet each value in range.
 */
#include "model/arp/arp_pattern.h"

#include <bit>

// Copied from one pattern built once, as a saved sound holds thousands of steps that start at their defaults.
ArpPattern::ArpPattern() : length_(kDefaultLength), words_(Defaults().words_) {}

// The other pattern may be edited meanwhile, so its words are loaded atomically. This one is not
// yet visible to anyone and can be written plainly.
ArpPattern::ArpPattern(const ArpPattern& other) : length_(other.length_) {
  for (std::size_t i = 0; i < words_.size(); ++i) words_[i] = Load(other.words_[i]);
}

// The length and the words are stored one after another, so a reader may briefly see the new
// length with old steps. Those are still valid, as all 128 steps hold values in range.
ArpPattern& ArpPattern::operator=(const ArpPattern& other) {
  length_ = other.length_;
  for (std::size_t i = 0; i < words_.size(); ++i) Store(words_[i], Load(other.words_[i]));
  return *this;
}

ArpPattern::ArpPattern(BuildDefaults) {
  for (int i = 0; i < kMaxSteps; ++i) SetStep(i, DefaultStep(i));
}

const ArpPattern& ArpPattern::Defaults() {
  // Built on first use, which C++ makes safe across threads. It needs the private constructor: the
  // public one calls `Defaults` and would enter this initialisation again.
  static const ArpPattern defaults{BuildDefaults{}};
  return defaults;
}

namespace {

constexpr uint64_t kByte = 0xff;
// These bits lie in the upper half of the last word, whose lower half is the fourth lane's float.
constexpr int kOnBit = 32, kTieBit = 33, kAccentBit = 34;

uint64_t PackFloats(float low, float high) {
  return std::bit_cast<uint32_t>(low) | uint64_t{std::bit_cast<uint32_t>(high)} << 32;
}
float LowFloat(uint64_t word) { return std::bit_cast<float>(static_cast<uint32_t>(word)); }
float HighFloat(uint64_t word) { return std::bit_cast<float>(static_cast<uint32_t>(word >> 32)); }

/// A value of -128..255 in byte `n`; those below zero as their two's complement.
uint64_t PackByte(int value, int n) { return (static_cast<uint64_t>(value) & kByte) << 8 * n; }
// The reader has to suit the field's range: a gate of 200 is stored as 0xC8, which `SignedByte`
// would return as -56, and a pitch of -24 as 0xE8, which this one would return as 232.
int UnsignedByte(uint64_t word, int n) { return static_cast<int>(word >> 8 * n & kByte); }
int SignedByte(uint64_t word, int n) { return static_cast<int8_t>(word >> 8 * n & kByte); }

}  // namespace

ArpPattern::StoredStep ArpPattern::Pack(const ArpStep& step) {
  const uint64_t numbers = PackByte(step.note, 0) | PackByte(step.ratchet, 1) | PackByte(step.pitch, 2) |
                           PackByte(step.gate, 3) | PackByte(step.chance, 4) | PackByte(step.chord, 5) |
                           PackByte(step.octave, 6) | PackByte(step.delay, 7);
  const uint64_t flags =
      uint64_t{step.on} << kOnBit | uint64_t{step.tie} << kTieBit | uint64_t{step.accent} << kAccentBit;
  // The 0 packs as 32 clear bits, which leaves room for the flags to be or-ed in.
  return {numbers, PackFloats(step.level, step.mod[0]), PackFloats(step.mod[1], step.mod[2]),
          PackFloats(step.mod[3], 0) | flags};
}

// The byte numbers and bits must match those in `Pack`. Each word is loaded once, so fields that
// share a word come from the same write.
ArpStep ArpPattern::Step(int index) const {
  const uint64_t numbers = Load(Word(index, 0)), first = Load(Word(index, 1)), second = Load(Word(index, 2)),
                 last = Load(Word(index, 3));
  return {.on = (last >> kOnBit & 1) != 0,
          .note = UnsignedByte(numbers, 0),
          .level = LowFloat(first),
          .tie = (last >> kTieBit & 1) != 0,
          .ratchet = UnsignedByte(numbers, 1),
          .pitch = SignedByte(numbers, 2),
          .gate = UnsignedByte(numbers, 3),
          .chance = UnsignedByte(numbers, 4),
          .chord = UnsignedByte(numbers, 5),
          .mod = {HighFloat(first), LowFloat(second), HighFloat(second), LowFloat(last)},
          .accent = (last >> kAccentBit & 1) != 0,
          .octave = SignedByte(numbers, 6),
          .delay = SignedByte(numbers, 7)};
}

void ArpPattern::SetStep(int index, const ArpStep& unchecked) {
  // Limiting has to come before packing, which keeps only the low byte: a gate of 300 would be
  // stored as 44 instead of 200.
  const StoredStep packed = Pack(unchecked.Limited());
  for (int word = 0; word < kStepWords; ++word) Store(Word(index, word), packed[word]);
}

void ArpPattern::Clear() {
  // `{}` has note 0 in every step, unlike the climbing notes of `DefaultStep`, so a cleared
  // pattern is not `IsDefault`.
  for (int i = 0; i < kMaxSteps; ++i) SetStep(i, {});
}

void ArpPattern::Transpose(int semitones, bool fixedNotes) {
  for (int i = 0; i < kMaxSteps; ++i) {
    EditStep(i, [&](ArpStep& step) {
      if (fixedNotes) {
        // Notes carry into the octave: note 9 in octave 0 moved up by 5 is 14, which becomes note
        // 2 in octave 1.
        step.SetFixedSemitones(step.note + 12 * step.octave + semitones);
      } else {
        // `SetStep` limits the sum, so a move past the edge cannot be undone: 20 + 7 stays at 24,
        // and 7 down again gives 17.
        step.pitch += semitones;
      }
    });
  }
}

uint32_t ArpPattern::Digest() const {
  constexpr uint32_t kFnvPrime = 16777619;
  uint32_t digest = Length();
  // Xor, an odd multiplier and a rotation can each be reversed, so a change to a single field
  // always changes the digest. The rotation brings high bits down, where the next multiplication
  // can spread them.
  const auto add = [&](uint32_t word) { digest = std::rotl((digest ^ word) * kFnvPrime, 13); };
  for (int i = 0; i < kMaxSteps; ++i) {
    const ArpStep s = Step(i);
    for (const bool flag : {s.on, s.tie, s.accent}) add(flag);
    for (const int value : {s.note, s.ratchet, s.pitch, s.gate, s.chance, s.chord, s.octave, s.delay}) add(value);
    for (const float value : {s.level, s.mod[0], s.mod[1], s.mod[2], s.mod[3]}) add(std::bit_cast<uint32_t>(value));
  }
  return digest;
}

bool ArpPattern::operator==(const ArpPattern& other) const {
  // Equal words hold equal steps; unequal ones may differ only in the sign of a zero.
  for (int i = 0; i < kMaxSteps; ++i)
    for (int word = 0; word < kStepWords; ++word)
      if (Load(Word(i, word)) != Load(other.Word(i, word))) {
        if (Step(i) != other.Step(i)) return false;
        // `Step` has already compared all four words, so the rest of this step is skipped.
        break;
      }
  return Length() == other.Length();
}
