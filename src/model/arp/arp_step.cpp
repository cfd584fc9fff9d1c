/*
 * Brings a step's fields into range and converts fixed notes between one semitone number and a
 * note with its octave.
 */
#include "model/arp/arp_step.h"

#include <algorithm>
#include <cmath>

namespace {

// `std::clamp` would let a NaN through, hence the test before it.
float UnitOr(float value, float fallback) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback; }

}  // namespace

ArpStep ArpStep::Limited() const {
  ArpStep step = *this;
  step.note = std::clamp(note, 0, kMaxArpStepNote);
  step.level = UnitOr(level, 1);
  step.ratchet = std::clamp(ratchet, 1, kMaxArpRatchet);
  step.pitch = std::clamp(pitch, -kMaxArpStepPitch, kMaxArpStepPitch);
  step.gate = std::clamp(gate, kMinArpStepGate, kMaxArpStepGate);
  step.chance = std::clamp(chance, 0, 100);
  // An unknown chord becomes 0 rather than the nearest index: 25 does not turn into 19.
  step.chord = chord > 0 && chord < std::ssize(kArpStepChordNames) ? chord : 0;
  for (float& value : step.mod) value = UnitOr(value, 0);
  step.octave = std::clamp(octave, -kMaxArpStepOctave, kMaxArpStepOctave);
  step.delay = std::clamp(delay, -kMaxArpStepDelayMs, kMaxArpStepDelayMs);
  return step;
}

int ArpStep::FixedSemitones() const { return std::clamp(note, 0, 11) + 12 * octave; }

void ArpStep::SetFixedSemitones(int semitones) {
  constexpr int kLowest = -12 * kMaxArpStepOctave, kHighest = 12 * kMaxArpStepOctave + 11;
  // Counting from the lowest note keeps `/` and `%` off negative numbers: -1 becomes 47, so note
  // 11 in octave 3 - 4 = -1.
  const int aboveLowest = std::clamp(semitones, kLowest, kHighest) - kLowest;
  note = aboveLowest % 12;
  octave = aboveLowest / 12 - kMaxArpStepOctave;
}
