#pragma once

#include "engine/arp/arp_note_list.h"
#include "engine/arp/arp_output.h"

namespace kvnode {

/// Writes played keys into the current pattern while an arpeggiator records, and lets them be heard.
class ArpRecorder {
 public:
  ArpRecorder(ArpTrack& track, ArpOutput& output) : track_(track), output_(output) { noteOfKey_.fill(kNoArpNote); }

  /// True when the key was recorded, or ends one that was: it is then not one of the arpeggiator's held keys.
  /// `stepProgress` is how much of the playing step has passed, 0..1.
  bool Take(const ArpInputEvent& event, const ArpSettings& settings, const ArpNoteList& list, double stepProgress);
  /// Ends the notes of the recorded keys.
  void Stop();

 private:
  int NearestPlayingStep(int length, const ArpSettings& settings, double stepProgress) const;
  bool Release(int key);

  ArpTrack& track_;
  ArpOutput& output_;
  std::array<int, kMidiNoteCount> noteOfKey_;
};

}  // namespace kvnode
