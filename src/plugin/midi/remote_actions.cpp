#include "plugin/midi/remote_actions.h"

#include "model/params/param_families.h"

void RemoteActions::RunPosted() {
  for (int number = 0; queue_.Pop(number);) HandleArpRemoteAction(number);
}

void RemoteActions::HandleArpRemoteAction(int number) {
  if (number < 0 || number >= kNumArps * kActionsPerArp) return;
  const int arp = number / kActionsPerArp, action = number % kActionsPerArp;
  ArpTrack& track = tracks_.arp[arp];
  ArpTransport& transport = track.transport;
  const bool recording = transport.recordMode != ArpRecordMode::Off;
  const auto chosenMode = [&] { return transport.recordsSteps ? ArpRecordMode::Step : ArpRecordMode::Live; };
  switch (action) {
    case kArpActionStop:
      SetRecordMode(arp, ArpRecordMode::Off);
      transport.paused = false;
      SetPlaySwitch(arp, false);
      transport.rewindRequest = true;
      return;
    case kArpActionPause: transport.paused = !transport.paused; return;
    case kArpActionRewind: return track.Rewind();
    case kArpActionRecord: return SetRecordMode(arp, recording ? ArpRecordMode::Off : chosenMode());
    case kArpActionRecordMode:
      transport.recordsSteps = !transport.recordsSteps;
      if (recording) SetRecordMode(arp, chosenMode());
      return;
    case kArpActionRest: return track.WriteRest();
    default: return Select(track.bank, action);
  }
}

void RemoteActions::SetRecordMode(int arp, ArpRecordMode mode) {
  if (tracks_.arp[arp].SetRecordMode(mode)) MarkEdited();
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
