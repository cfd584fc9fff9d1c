#include "plugin/midi/remote_actions.h"

#include "model/params/param_families.h"
#include "plugin/undo/undo_history.h"

void RemoteActions::RunPosted(UndoHistory& history) {
  for (int number = 0; queue_.Pop(number);) HandleArpRemoteAction(number, history);
}

// Each transport action does just what the click on its button does, in the same order, so that the host hears of the
// same edits and the undo history gets the same steps.
void RemoteActions::HandleArpRemoteAction(int number, UndoHistory& history) {
  if (number < 0 || number >= kNumArps * kActionsPerArp) return;
  const int arp = number / kActionsPerArp, action = number % kActionsPerArp;
  ArpTrack& track = tracks_.arp[arp];
  ArpTransport& transport = track.transport;
  const bool recording = transport.recordMode != ArpRecordMode::Off;
  const auto chosenMode = [&] { return transport.recordsSteps ? ArpRecordMode::Step : ArpRecordMode::Live; };
  switch (action) {
    case kArpActionStop:
      SetRecordMode(arp, ArpRecordMode::Off, history);
      transport.paused = false;
      // Also when it is off already, as the button sets it.
      plugin_.EditParam(kArpIds.play[arp], 0, ParamSource::Ui);
      transport.rewindRequest = true;
      return;
    case kArpActionPause: transport.paused = !transport.paused; return;
    case kArpActionRewind: return track.Rewind();
    case kArpActionRecord: return SetRecordMode(arp, recording ? ArpRecordMode::Off : chosenMode(), history);
    case kArpActionRecordMode:
      transport.recordsSteps = !transport.recordsSteps;
      if (recording) SetRecordMode(arp, chosenMode(), history);
      return;
    case kArpActionRest: return track.WriteRest();
    default: return Select(track.bank, action);
  }
}

void RemoteActions::SetRecordMode(int arp, ArpRecordMode mode, UndoHistory& history) {
  // A take that wrote steps is one step of its own, before the edits that follow it.
  if (tracks_.arp[arp].SetRecordMode(mode)) history.PushMatrixUndoStep(false);
  // Live recording needs steps going by, also while no key is held.
  if (mode != ArpRecordMode::Live || plugin_.Params().GetBool(kArpIds.play[arp])) return;
  tracks_.arp[arp].transport.paused = false;
  SetPlaySwitch(arp, true);
}

void RemoteActions::SetPlaySwitch(int arp, bool on) {
  const ParamId id = kArpIds.play[arp];
  if (plugin_.Params().GetBool(id) != on) plugin_.EditParam(id, on, ParamSource::Ui);
}

void RemoteActions::Select(ArpPatternBank& bank, int action) {
  if (action >= kArpActionFirstPattern && action < kArpActionFirstSong) {
    if (bank.SelectPattern(action - kArpActionFirstPattern)) MarkEdited();
  } else if (action >= kArpActionFirstSong && action < kArpActionsEnd) {
    const int song = action - kArpActionFirstSong;
    bank.currentSong = bank.currentSong == song ? ArpPatternBank::kNone : song;
    MarkEdited();
  }
}
