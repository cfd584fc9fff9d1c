/*
 * Lists the editor's queued key events until the audio thread reports them taken, and replays the
 * rest to find the keys to show early.
 */
#include "plugin/midi/keys_ahead.h"

#include <algorithm>

#include "plugin/midi/midi_cc.h"

void KeysAhead::Sent(const MidiMessage& message, uint64_t number, bool mayBeTakenOut) {
  const bool key = message.Kind() == MidiStatus::NoteOn || message.Kind() == MidiStatus::NoteOff;
  if (key && message.IsKeyDown() && !mayBeTakenOut)
    waiting_.push_back({number, Kind::Press, message.data1});
  else if (key && !message.IsKeyDown())
    waiting_.push_back({number, Kind::Release, message.data1});
  else if (message.Kind() == MidiStatus::Controller && EndsAllNotes(message.data1))
    waiting_.push_back({number, Kind::EndAll, 0});
}

KeySet KeysAhead::Pressed() {
  // Pairs with the release store in `Taken`: key states written before it are visible to a report
  // read after this.
  const uint64_t taken = taken_.load(std::memory_order_acquire);
  std::erase_if(waiting_, [taken](const Waiting& waiting) { return waiting.number <= taken; });
  KeySet ahead;
  // Order matters: press, release, press leaves the key shown.
  for (const Waiting& waiting : waiting_) {
    if (waiting.kind == Kind::Press) ahead.set(static_cast<size_t>(waiting.key));
    if (waiting.kind == Kind::Release) ahead.reset(static_cast<size_t>(waiting.key));
    if (waiting.kind == Kind::EndAll) ahead.reset();
  }
  return ahead;
}
