#pragma once

#include "base/lock_free_queue.h"
#include "model/arp/arp_track.h"
#include "plugin/host/plugin.h"

/// What a learned controller or a key switch can do to an arpeggiator.
enum ArpAction : int {
  kArpActionStop = 0,
  kArpActionPause = 1,
  kArpActionRewind = 2,
  kArpActionRecord = 3,
  kArpActionRecordMode = 4,
  kArpActionRest = 5,
  kArpActionFirstPattern = 16,
  kArpActionFirstSong = 32,
  kArpActionsEnd = 40,
};

/// Carries those actions from the audio thread to the main thread, which edits the patterns.
class RemoteActions {
 public:
  static constexpr int kActionsPerArp = 64;
  static constexpr int Number(int arp, int action) { return arp * kActionsPerArp + action; }

  RemoteActions(Plugin& plugin, ArpTracks& tracks) : plugin_(plugin), tracks_(tracks) {}

  // Any thread.
  /// `number` is 0..127. An action that finds 64 others waiting is dropped.
  void Post(int number) { queue_.Push(number); }
  /// The audio thread has changed a pattern bank itself.
  void MarkEdited() { edited_ = true; }

  // Main thread.
  void RunPosted();
  void HandleArpRemoteAction(int number);
  /// True once after a pattern bank was changed, which wants an undo step.
  bool TakeEdited() { return edited_.exchange(false); }

 private:
  void SetRecordMode(int arp, ArpRecordMode mode);
  void SetPlaySwitch(int arp, bool on);
  void Select(ArpPatternBank& bank, int action);

  Plugin& plugin_;
  ArpTracks& tracks_;
  LockFreeQueue<int, 64> queue_;
  std::atomic<bool> edited_{false};
};
