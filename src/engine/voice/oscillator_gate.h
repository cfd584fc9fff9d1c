#pragma once

#include "engine/voice/voice.h"

namespace kvnode {

struct TestParams;

/// Switched off, left out by a solo, or silenced because an arpeggiator runs that plays only other sources.
bool IsOscMuted(const TestParams& params, int osc);

/// An arpeggiator runs, some source is routed to it, and the others are to be silent meanwhile.
bool ArpMutesUnroutedSources(const TestParams& params);

/// Decides which oscillators sound for the note of one voice.
class OscillatorGate {
 public:
  void StartNote(const TestParams& params, int note);
  /// A note that a chord added becomes an ordinary one when its own key is pressed while it is held.
  void Update(const TestParams& params, bool held);

  bool Passes(const TestParams& params, int osc, VoiceRole role) const;
  /// What `Passes` reads of the note besides the settings, which `Update` may change.
  bool AddedByChord() const { return addedByChord_; }

 private:
  int note_ = -1;
  bool addedByChord_ = false;
  int keyEventsAtStart_ = 0;
};

}  // namespace kvnode
