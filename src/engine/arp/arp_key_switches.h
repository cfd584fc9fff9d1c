#pragma once

#include <bitset>

#include "engine/core/engine_event.h"
#include "model/arp/arp_track.h"

namespace kvnode {

/// The keys that select patterns instead of playing. Every incoming key passes it first. Audio thread.
class ArpKeySwitches {
 public:
  enum class Action {
    Pass,     ///< An ordinary key. After any other action the message goes no further.
    Swallow,  ///< The release of a key switch.
    Learned,  ///< The key became the switch of the slot that waited for one, which wants an undo step.
    Select,   ///< The slot is to be selected (`ArpPatternBank::SelectPattern`), by the thread that edits the bank.
  };
  struct Result {
    Action action = Action::Pass;
    int arp = 0;
    int slot = 0;
  };

  explicit ArpKeySwitches(ArpTracks& tracks) : tracks_(tracks) {}

  /// `key` is 0..127.
  Result HandleKey(int key, bool down);

 private:
  Result Learn(int key);
  Result Find(int key) const;

  ArpTracks& tracks_;
  std::bitset<kMidiNoteCount> swallowed_;
};

}  // namespace kvnode
