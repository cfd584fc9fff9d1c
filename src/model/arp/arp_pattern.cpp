#include "model/arp/arp_pattern.h"

#include <bit>

// Copied from one pattern built once, as a saved sound holds thousands of steps that start at their defaults.
ArpPattern::ArpPattern() : ArpPattern(Defaults()) {}

ArpPattern::ArpPattern(BuildDefaults) {
  for (int i = 0; i < kMaxSteps; ++i) SetStep(i, DefaultStep(i));
}

const ArpPattern& ArpPattern::Defaults() {
  static const ArpPattern defaults{BuildDefaults{}};
  return defaults;
}

ArpStep ArpPattern::Step(int index) const {
  const StoredStep& stored = steps_[index];
  return {.on = stored.on,
          .note = stored.note,
          .level = stored.level,
          .tie = stored.tie,
          .ratchet = stored.ratchet,
          .pitch = stored.pitch,
          .gate = stored.gate,
          .chance = stored.chance,
          .chord = stored.chord,
          .mod = {stored.mod[0], stored.mod[1], stored.mod[2], stored.mod[3]},
          .accent = stored.accent,
          .octave = stored.octave,
          .delay = stored.delay};
}

void ArpPattern::SetStep(int index, const ArpStep& unchecked) {
  const ArpStep step = unchecked.Limited();
  StoredStep& stored = steps_[index];
  stored.on = step.on;
  stored.note = step.note;
  stored.level = step.level;
  stored.tie = step.tie;
  stored.ratchet = step.ratchet;
  stored.pitch = step.pitch;
  stored.gate = step.gate;
  stored.chance = step.chance;
  stored.chord = step.chord;
  std::ranges::copy(step.mod, stored.mod.begin());
  stored.accent = step.accent;
  stored.octave = step.octave;
  stored.delay = step.delay;
}

void ArpPattern::Clear() {
  for (int i = 0; i < kMaxSteps; ++i) SetStep(i, {});
}

void ArpPattern::Transpose(int semitones, bool fixedNotes) {
  for (int i = 0; i < kMaxSteps; ++i) {
    EditStep(i, [&](ArpStep& step) {
      if (fixedNotes) {
        step.SetFixedSemitones(step.note + 12 * step.octave + semitones);
      } else {
        step.pitch += semitones;
      }
    });
  }
}

uint32_t ArpPattern::Digest() const {
  constexpr uint32_t kFnvPrime = 16777619;
  uint32_t digest = Length();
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
  for (int i = 0; i < kMaxSteps; ++i)
    if (Step(i) != other.Step(i)) return false;
  return Length() == other.Length();
}
