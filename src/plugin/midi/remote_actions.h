#pragma once

#include "base/lock_free_queue.h"
#include "model/arp/arp_track.h"
#include "plugin/host/plugin.h"

class UndoHistory;

/// What a learned controller or a key switch can do to an arpeggiator. A controller is learned on a transport button
/// and does what a click on that button does, so the first six are named and act after those buttons: 1 holds or
/// resumes the run and 3 starts or ends recording, like Pause and Record.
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
  /// The undo steps of the actions go to `history`, as a click's would.
  void RunPosted(UndoHistory& history);
  void HandleArpRemoteAction(int number, UndoHistory& history);
  /// True once after a pattern bank was changed, which wants an undo step.
  bool TakeEdited() { return edited_.exchange(false); }

 private:
  void SetRecordMode(int arp, ArpRecordMode mode, UndoHistory& history);
  void SetPlaySwitch(int arp, bool on);
  void Select(ArpPatternBank& bank, int action);

  Plugin& plugin_;
  ArpTracks& tracks_;
  LockFreeQueue<int, 64> queue_;
  std::atomic<bool> edited_{false};
};
