/*
 * Builds the list of notes to walk through from the held keys. Rebuild takes the source notes,
 * adds their chords and then the octaves, once in order of playing and, if wanted, once more
 * sorted by pitch. The order of playing is kept in either case, because step rows and the key
 * transposition refer to it.
 */
#include "engine/arp/arp_note_list.h"

#include <cmath>

#include "engine/arp/arp_output.h"

namespace kvnode {
namespace {

constexpr ArpHeldNote kNoteWithoutKeys{ArpNoteList::kMiddleC, 0.8f};

bool LiesOnTheKeys(const ChordCents& chord) {
  return std::ranges::all_of(chord, [](float cents) { return std::fmod(cents, 100.0f) == 0; });
}

}  // namespace

void ArpNoteList::Rebuild(const ArpKeys& keys, const ArpListSettings& settings) {
  ArpHeldNotes source = SourceNotes(keys, settings.play);
  ArpHeldNotes played = source;
  std::ranges::sort(played, {}, &ArpHeldNote::order);
  octaves_ = settings.octaves;
  asPlayed_.Clear();
  AddWithChords(played, {.byPitch = false, .keyChord = settings.keyChord}, asPlayed_);
  AddOctaves(asPlayed_);
  if (!settings.byPitch) {
    notes_ = asPlayed_;
    return;
  }
  notes_.Clear();
  AddWithChords(source, settings, notes_);
  // Sorting comes before the octaves, so each octave is a whole run after the one below: 60, 64,
  // 67, then 72, 76, 79.
  std::ranges::sort(notes_, {}, &ArpHeldNote::note);
  AddOctaves(notes_);
}

// Sorted by pitch, the list may have dropped repeated notes, and so be the shorter.
const ArpHeldNote& ArpNoteList::EntryOfRow(int row) const {
  const int place = row % Count();
  return place < asPlayed_.size() ? asPlayed_[place] : notes_[place];
}

// Holding 60, 64 and 67 over 2 octaves gives 6 entries, so row 7 is entry 1 moved up by 24: 88.
int ArpNoteList::NoteOfRow(int row) const {
  return FoldIntoMidiRange(EntryOfRow(row).note + 12 * octaves_ * (row / Count()));
}

ArpHeldNotes ArpNoteList::SourceNotes(const ArpKeys& keys, bool play) {
  ArpHeldNotes held = keys.Notes();
  // The chord is replaced when more notes are held than at the last rebuild. Letting go of keys
  // one by one therefore keeps the full chord.
  if (held.size() > lastHeldCount_) {
    lastChord_.Clear();
    for (const ArpHeldNote& note : held) lastChord_.Add(note);
  }
  lastHeldCount_ = held.size();
  if (!held.empty() || !play) return held;
  for (const ArpHeldNote& note : lastChord_) held.Add(note);
  if (held.empty()) held.Add(kNoteWithoutKeys);
  return held;
}

void ArpNoteList::AddWithChords(const ArpHeldNotes& source, const ArpListSettings& settings, Notes& out) {
  // A chord with any interval off the semitone grid adds nothing here, and the roots remain.
  const ChordCents chord = LiesOnTheKeys(settings.keyChord) ? settings.keyChord : ChordCents{};
  std::bitset<kMidiNoteCount> listed;
  const auto add = [&](ArpHeldNote entry, int semitones) {
    entry.note = FoldIntoMidiRange(entry.note + semitones);
    if (!settings.byPitch || !listed[entry.note]) out.Add(entry);
    listed.set(entry.note);
  };
  for (const ArpHeldNote& root : source) {
    add(root, 0);
    for (const float cents : chord)
      if (cents != 0) add(root, static_cast<int>(cents / 100));
  }
}

/// A copy that would lie above the keyboard is left out: folded down, it would only repeat a note of the list.
void ArpNoteList::AddOctaves(Notes& out) const {
  // Counted before anything is added, so that copies are not copied again.
  const int count = out.size();
  for (int octave = 1; octave < octaves_; ++octave)
    for (int i = 0; i < count; ++i)
      if (out[i].note + 12 * octave < kMidiNoteCount) out.Add({out[i].note + 12 * octave, out[i].velocity});
}

}  // namespace kvnode
