#pragma once

#include "engine/arp/arp_keys.h"
#include "engine/arp/arp_settings.h"

namespace kvnode {

/// The notes that an arpeggiator walks through: the held ones in their order, each spread into its chord, and all of
/// that repeated over the octaves.
class ArpNoteList {
 public:
  void Rebuild(const ArpKeys& keys, const ArpListSettings& settings);

  int Count() const { return notes_.size(); }
  bool IsEmpty() const { return notes_.empty(); }
  const ArpHeldNote& operator[](int index) const { return notes_[index]; }

  /// The held note that a step's row names: rows count in the order of playing, whatever the order of the list.
  const ArpHeldNote& EntryOfRow(int row) const;
  /// The note of a step's row: rows past the end of the list repeat it above its octaves.
  int NoteOfRow(int row) const;
  /// The semitones by which the first note played lies above middle C, for transposing fixed notes.
  int KeyTranspose() const { return IsEmpty() ? 0 : asPlayed_[0].note - kMiddleC; }

  static constexpr int kMiddleC = 60;

 private:
  static constexpr int kMaxNotes = 512;
  static constexpr int kRememberedNotes = 16;

  ArpHeldNotes SourceNotes(const ArpKeys& keys, bool play);
  using Notes = FixedVector<ArpHeldNote, kMaxNotes>;
  static void AddWithChords(const ArpHeldNotes& source, const ArpListSettings& settings, Notes& out);
  void AddOctaves(Notes& out) const;

  Notes notes_;
  /// The same notes, chords and octaves in the order of playing, which the rows of "Follow MIDI" name.
  Notes asPlayed_;
  int octaves_ = 1;
  /// The last chord at its fullest, which "Play" runs on.
  FixedVector<ArpHeldNote, kRememberedNotes> lastChord_;
  int lastHeldCount_ = 0;
};

}  // namespace kvnode
