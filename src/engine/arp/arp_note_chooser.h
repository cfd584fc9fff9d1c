#pragma once

#include "dsp/xorshift.h"
#include "engine/arp/arp_note_list.h"
#include "engine/arp/arp_output.h"

namespace kvnode {

/// Decides whether a step sounds, and which note at which velocity: the walk through the note list, and all that is
/// left to chance. Its draws repeat from one reset to the next.
class ArpNoteChooser {
 public:
  void Seed(uint32_t seed) { random_ = {seed}; }
  /// Starts the walk again.
  void Restart();
  /// Call when the list has changed.
  void FitTo(const ArpNoteList& list, ArpMode mode);

  /// Rolls the dice of the rest probability and of the step's chance.
  bool Plays(const ArpStep& step, const ArpSettings& settings);
  /// The step's note from a list that is not empty, transposed by `transpose` semitones; moves the walk on.
  ArpNote TakeNote(const ArpStep& step, const ArpNoteList& list, const ArpSettings& settings, int transpose);

 private:
  int WalkPlace(int count, const ArpSettings& settings);
  float VelocityFactor(int place, int count, ArpVelocityMode mode);
  void MoveOn(int count, const ArpSettings& settings);
  float DrawUnit();

  Xorshift32 random_;
  int index_ = 0;
  int direction_ = 1;
  int notesPlayed_ = 0;
};

}  // namespace kvnode
