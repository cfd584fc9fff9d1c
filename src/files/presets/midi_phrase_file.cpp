/*
 * Cuts the most recent phrase out of a note log and encodes a phrase as MIDI bytes. The first step
 * balances the notes, so that each note-on it returns has a note-off behind it; the second turns
 * their times into ticks counted from the first note. Log times are in samples, and both steps
 * convert them with the rate stored in each note.
 */
#include "files/presets/midi_phrase_file.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPhraseGapSeconds = 2;
constexpr int kTicksPerQuarter = 480;
constexpr std::uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kMeta = 0xFF, kTempoMeta = 0x51, kEndOfTrack = 0x2F;
constexpr int kNotes = 128;

// Seven bits a byte, highest group first, with the top bit set on all but the last byte. 300
// splits into 2 and 44 and is written as 0x82 0x2C; 32 bits need at most five groups.
void WriteVariableLength(Bytes& out, std::uint32_t value) {
  std::array<std::uint8_t, 5> bytes{};
  int count = 0;
  do {
    bytes[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count-- > 0) out.push_back(static_cast<std::uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
}

void WriteBigEndian(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The floor of 1 keeps a rate of zero from dividing by zero.
double Seconds(const LoggedNote& note) { return note.time / std::max(1.0f, note.sampleRate); }

}  // namespace

std::vector<LoggedNote> LastPhrase(const std::vector<LoggedNote>& log) {
  // Walks forwards, remembering where the latest silence ended.
  std::array<int, kNotes> held{};
  int sounding = 0;
  std::size_t start = 0;
  // So far back that the first note-on of the log counts as following a silence.
  double silentSince = -1e300;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const LoggedNote& note = log[i];
    if (note.IsOn()) {
      // A gap counts only while nothing sounds, so a note held for ten seconds does not split its
      // phrase.
      if (sounding == 0 && Seconds(note) - silentSince >= kPhraseGapSeconds) {
        start = i;
        held = {};
      }
      ++held[note.note & 0x7F];
      ++sounding;
    } else if (note.note == LoggedNote::kAllNotes) {
      held = {};
      sounding = 0;
    } else if (held[note.note & 0x7F] > 0) {
      // Reached only for a key that is held, so a stray note-off cannot push the count of sounding
      // notes below zero.
      --held[note.note & 0x7F];
      --sounding;
    }
    if (sounding == 0) silentSince = Seconds(note);
  }

  std::vector<LoggedNote> phrase;
  std::array<int, kNotes> open{};
  for (std::size_t i = start; i < log.size(); ++i) {
    const LoggedNote& note = log[i];
    // Replaced by one note-off for each open press of a key, since the MIDI writer handles single
    // keys only.
    if (note.note == LoggedNote::kAllNotes) {
      for (int key = 0; key < kNotes; ++key)
        for (; open[key] > 0; --open[key])
          phrase.push_back({note.time, note.tempoBpm, note.sampleRate, uint8_t(key), 0});
    } else if (note.note < kNotes && (note.IsOn() || open[note.note] > 0)) {
      open[note.note] += note.IsOn() ? 1 : -1;
      phrase.push_back(note);
    }
  }
  if (phrase.empty()) return phrase;
  // A copy, because the pushes below may move the vector's storage and leave a reference dangling.
  const LoggedNote last = phrase.back();
  for (int key = 0; key < kNotes; ++key)
    for (; open[key] > 0; --open[key]) phrase.push_back({last.time, last.tempoBpm, last.sampleRate, uint8_t(key), 0});
  return phrase;
}

Bytes WriteStandardMidiFile(const std::vector<LoggedNote>& phrase) {
  if (std::ranges::none_of(phrase, &LoggedNote::IsOn)) return {};
  const LoggedNote& first = phrase.front();
  const double bpm = std::clamp<double>(std::isfinite(first.tempoBpm) ? first.tempoBpm : 120, 20, 999);
  const double ticksPerSecond = bpm / 60 * kTicksPerQuarter;

  Bytes track;
  WriteVariableLength(track, 0);
  track.insert(track.end(), {kMeta, kTempoMeta, 3});
  // Microseconds per quarter note: 120 bpm gives 500000. Even the slowest tempo allowed, 20 bpm,
  // gives 3000000, which fits the three bytes.
  WriteBigEndian(track, static_cast<std::uint32_t>(std::lround(60e6 / bpm)), 3);
  std::int64_t lastTick = 0;
  for (const LoggedNote& note : phrase) {
    const double seconds = Seconds(note) - Seconds(first);
    // Rounded from the time since the first note, not from the last event, so rounding errors do
    // not add up. Never below the previous tick, as a delta cannot be negative.
    const auto tick = std::max<std::int64_t>(lastTick, std::llround(std::max(0.0, seconds) * ticksPerSecond));
    // 0x0FFFFFFF is the largest delta that a MIDI file can hold, in four bytes.
    WriteVariableLength(track, static_cast<std::uint32_t>(std::min<std::int64_t>(tick - lastTick, 0x0FFFFFFF)));
    lastTick = tick;
    track.insert(track.end(), {note.IsOn() ? kNoteOn : kNoteOff, static_cast<std::uint8_t>(note.note & 0x7F),
                               static_cast<std::uint8_t>(std::min<int>(note.velocity, 127))});
  }
  WriteVariableLength(track, 0);
  track.insert(track.end(), {kMeta, kEndOfTrack, 0});

  Bytes file = {'M', 'T', 'h', 'd'};
  WriteBigEndian(file, 6, 4);
  WriteBigEndian(file, 0, 2);  // One track.
  WriteBigEndian(file, 1, 2);
  WriteBigEndian(file, kTicksPerQuarter, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  WriteBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}
