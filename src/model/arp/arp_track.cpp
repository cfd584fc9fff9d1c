/*
 * Keeps an arpeggiator's pattern bank and its transport in step when the editor or a recorded key
 * changes something. The bank is edited directly, while rewinds and slot moves are also left as
 * requests in the transport for the running arpeggiator to take.
 */
#include "model/arp/arp_track.h"

int ArpTrack::TakeRecordCursor() {
  const int length = bank.slots[bank.ArpPatternIndex()].pattern.Length();
  // The pattern may have become shorter than the cursor: with 8 steps, a cursor of 12 writes step
  // 7 and wraps to 0.
  const int step = std::clamp<int>(transport.recordCursor, 0, length - 1);
  transport.recordCursor = (step + 1) % length;
  return step;
}

void ArpTrack::ResetArpPatterns() {
  bank.Reset();
  transport.keySwitchAssign = ArpTransport::kNone;
  transport.moveRequest = ArpSlotMove{};
}

void ArpTrack::MoveArpPattern(int from, int to) {
  if (from == to || std::min(from, to) < 0 || std::max(from, to) >= kNumArpPatterns) return;
  bank.MoveSlot(from, to);
  transport.playingPattern = RemapMovedPattern(transport.playingPattern, from, to);
  transport.keySwitchAssign = RemapMovedPattern(transport.keySwitchAssign, from, to);
  transport.moveRequest = ArpSlotMove{static_cast<int16_t>(from), static_cast<int16_t>(to)};
}

void ArpTrack::Rewind() {
  transport.rewindRequest = true;
  transport.recordCursor = 0;
}

bool ArpTrack::SetRecordMode(ArpRecordMode mode) {
  if (mode == ArpRecordMode::Step && transport.recordMode != mode) transport.recordCursor = 0;
  const bool wasRecording = transport.recordMode.Exchange(mode) != ArpRecordMode::Off;
  // The count is cleared only when a recording ends, so switching between Live and Step keeps it.
  return mode == ArpRecordMode::Off && wasRecording && transport.recordCount.Exchange(0) > 0;
}

void ArpTrack::WriteRest() {
  if (transport.recordMode != ArpRecordMode::Step) return;
  bank.slots[bank.ArpPatternIndex()].pattern.EditStep(TakeRecordCursor(), [](ArpStep& step) { step.on = false; });
  transport.recordCount.Add(1);
}
