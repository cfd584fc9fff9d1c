/*
 * Tracks which notes are held by keys and which are latched. Press and Release keep a count of
 * holders per note, since several keys or channels may play the same one, and Notes merges held
 * and latched notes into one list.
 */
#include "engine/arp/arp_keys.h"

#include <utility>

#include "engine/arp/arp_output.h"

namespace kvnode {
namespace {

/// Stands in when neither a note nor the last key has a usable velocity.
constexpr float kFallbackVelocity = 0.8f;

}  // namespace

void ArpKeys::Apply(const ArpInputEvent& event) {
  const int channelIndex = IsMemberChannel(event.channel) ? event.channel - 1 : 0;
  if (event.on) return Press(event, channelIndex);
  if (event.channel >= 0) return Release(event.key, channelIndex);
  for (int i = 0; i < kLastMidiChannel; ++i) Release(event.key, i);
}

bool ArpKeys::SetLatch(bool on) {
  latch_ = on;
  return !on && std::exchange(latched_, {}).any();
}

ArpHeldNotes ArpKeys::Notes() const {
  const float fallback = lastVelocity_ > kSoftestArpVelocity ? lastVelocity_ : kFallbackVelocity;
  ArpHeldNotes held;
  for (int note = 0; note < kMidiNoteCount; ++note) {
    const NoteState& state = notes_[note];
    if (state.holders == 0 && !latched_[note]) continue;
    held.Add({note, state.velocity > kSoftestArpVelocity ? state.velocity : fallback, state.order});
  }
  return held;
}

void ArpKeys::Press(const ArpInputEvent& event, int channelIndex) {
  // The first key after all are up begins a new chord and drops the latched one; this must be
  // checked before the key is counted.
  if (!AnyDown()) latched_.reset();
  // A second press without a release would otherwise count the key twice and leave its note held.
  Release(event.key, channelIndex);
  notesOfKeys_[channelIndex][event.key] = static_cast<uint8_t>(event.note + 1);
  NoteState& state = notes_[event.note];
  state = {state.holders + 1, event.velocity, ++presses_};
  lastVelocity_ = event.velocity;
  ++keysDown_;
}

void ArpKeys::Release(int key, int channelIndex) {
  const int note = std::exchange(notesOfKeys_[channelIndex][key], 0) - 1;
  if (note < 0) return;
  --notes_[note].holders;
  --keysDown_;
  if (latch_) latched_.set(note);
}

}  // namespace kvnode
