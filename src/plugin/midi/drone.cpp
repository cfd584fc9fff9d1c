#include "plugin/midi/drone.h"

#include <utility>

namespace {

constexpr int kDefaultNote = 57;
constexpr float kSoftestVelocity = 0.05f, kDefaultVelocity = 0.8f;
/// Within this time a stolen drone comes back only once, or it would fight the played notes for their voices.
constexpr double kStealMemorySeconds = 0.5;

}  // namespace

void Drone::Update(const LastNoteReadout& lastNote, double seconds) {
  if (toggleRequest_ && toggleRequest_.Exchange(false)) {
    if (!IsOn()) return Start(lastNote);
    engine_.PostNoteOff(note_, kvnode::kPreviewChannel);
    Forget();
  }
  if (IsOn()) RestartIfStolen(seconds);
}

void Drone::Forget() {
  note_ = key_ = kNone;
  engine_.SetPreviewActive(false);
}

void Drone::Start(const LastNoteReadout& lastNote) {
  const bool anyPlayed = lastNote.note != LastNoteReadout::kNone;
  note_ = anyPlayed ? lastNote.note.Get() : kDefaultNote;
  key_ = anyPlayed ? lastNote.key.Get() : kDefaultNote;
  velocity_ = lastNote.velocity > kSoftestVelocity ? lastNote.velocity.Get() : kDefaultVelocity;
  recentSteals_ = 0;
  Sound();
}

void Drone::Resume() {
  if (std::exchange(suspended_, false) && IsOn()) Sound();
}

void Drone::Sound() {
  engine_.TakeEndedNote(note_);  // A steal from an earlier drone is not this one's.
  engine_.SetPreviewActive(true);
  engine_.PostNoteOn(note_, velocity_, kvnode::kPreviewChannel);
}

void Drone::RestartIfStolen(double seconds) {
  secondsSinceSteal_ += seconds;
  if (secondsSinceSteal_ >= kStealMemorySeconds) recentSteals_ = 0;
  if (!engine_.TakeEndedNote(note_)) return;
  secondsSinceSteal_ = 0;
  if (++recentSteals_ > 1) return;
  // The MIDI output ends a note only when each of its starts has been answered.
  engine_.PostNoteOff(note_, kvnode::kPreviewChannel);
  engine_.PostNoteOn(note_, velocity_, kvnode::kPreviewChannel);
}
