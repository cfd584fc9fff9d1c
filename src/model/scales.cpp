/*
 * Holds the scales as rising semitone steps above a root and moves notes onto them. A note is
 * reduced to its pitch class above the root, the closest degree is found the short way round the
 * octave, and the note is shifted by that interval.
 */
#include "model/scales.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kOctaveSemitones = 12;
constexpr int kHighestNote = 127;

// Only the first `count` degrees count; the rest of the array is filled with 0.
struct Scale {
  int count;
  std::array<int, kOctaveSemitones> degrees;
};

constexpr Scale kScales[] = {
    {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // Off
    {7, {0, 2, 4, 5, 7, 9, 11}},                   // Major
    {7, {0, 2, 3, 5, 7, 8, 10}},                   // Minor
    {7, {0, 2, 3, 5, 7, 9, 10}},                   // Dorian
    {7, {0, 1, 3, 5, 7, 8, 10}},                   // Phrygian
    {7, {0, 2, 4, 6, 7, 9, 11}},                   // Lydian
    {7, {0, 2, 4, 5, 7, 9, 10}},                   // Mixolydian
    {7, {0, 1, 3, 5, 6, 8, 10}},                   // Locrian
    {5, {0, 2, 4, 7, 9}},                          // Pentatonic
    {6, {0, 1, 2, 3, 5, 8}},                       // SacredFib
    {4, {0, 3, 6, 9}},                             // Sacred369
    {3, {0, 4, 7}},                                // Sacred528
};

/// The shorter way from one pitch class to another, in semitones.
int Interval(int from, int to) {
  // From 11 to 0 is -11, which becomes 1: the root of the next octave is a semitone above.
  const int interval = to - from;
  if (interval > kOctaveSemitones / 2) return interval - kOctaveSemitones;
  return interval < -kOctaveSemitones / 2 ? interval + kOctaveSemitones : interval;
}

}  // namespace

std::span<const int> ScaleDegreeTable(int scale) {
  const Scale& row = kScales[std::clamp<int>(scale, 0, std::size(kScales) - 1)];
  return std::span(row.degrees).first(row.count);
}

int QuantizeNoteToScale(int note, int scale, int root) {
  // The added octave keeps the remainder from going negative when the note is below the root: note
  // 0 on root 11 gives 1.
  const int pitchClass = (note - std::clamp(root, 0, kOctaveSemitones - 1) + kOctaveSemitones) % kOctaveSemitones;
  const auto distance = [pitchClass](int degree) { return std::abs(Interval(pitchClass, degree)); };
  // Of equal distances `min` keeps the first. In Major, pitch class 1 is as far from 0 as from 2,
  // so note 61 on root 0 goes down to 60.
  const int nearest = std::ranges::min(ScaleDegreeTable(scale), {}, distance);
  return std::clamp(note + Interval(pitchClass, nearest), 0, kHighestNote);
}
