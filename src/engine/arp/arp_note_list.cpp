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
  if (!settings.byPitch) std::ranges::sort(source, {}, &ArpHeldNote::order);
  octaves_ = settings.octaves;
  notes_.Clear();
  AddWithChords(source, settings);
  if (settings.byPitch) std::ranges::sort(notes_, {}, &ArpHeldNote::note);
  AddOctaves();
}

int ArpNoteList::NoteOfRow(int row) const {
  return FoldIntoMidiRange(notes_[row % Count()].note + 12 * octaves_ * (row / Count()));
}

ArpHeldNotes ArpNoteList::SourceNotes(const ArpKeys& keys, bool play) {
  ArpHeldNotes held = keys.Notes();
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

void ArpNoteList::AddWithChords(const ArpHeldNotes& source, const ArpListSettings& settings) {
  const ChordCents chord = LiesOnTheKeys(settings.keyChord) ? settings.keyChord : ChordCents{};
  std::bitset<kMidiNoteCount> listed;
  const auto add = [&](ArpHeldNote entry, int semitones) {
    entry.note = FoldIntoMidiRange(entry.note + semitones);
    if (!settings.byPitch || !listed[entry.note]) notes_.Add(entry);
    listed.set(entry.note);
  };
  for (const ArpHeldNote& root : source) {
    add(root, 0);
    for (const float cents : chord)
      if (cents != 0) add(root, static_cast<int>(cents / 100));
  }
}

void ArpNoteList::AddOctaves() {
  const int count = Count();
  for (int octave = 1; octave < octaves_; ++octave)
    for (int i = 0; i < count; ++i) notes_.Add({FoldIntoMidiRange(notes_[i].note + 12 * octave), notes_[i].velocity});
}

}  // namespace kvnode
