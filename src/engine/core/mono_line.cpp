/*
 * Keeps the list of notes that compete for one voice and hands the chosen one to that voice. Add,
 * Release and LiftPedal only edit the list; nothing is heard until Play compares the pick with the
 * note last given to the voice. Play needs a line that is not empty, so IsEmpty has to be checked
 * after notes are dropped.
 */
#include "engine/core/mono_line.h"

#include <algorithm>
#include <utility>

#include "engine/core/channel_expression.h"
#include "engine/voice/poly_test_voice.h"

namespace kvnode {

void MonoLine::Add(int note, float velocity, int channel) {
  // A note has at most one entry. Pressing it again removes the old one and appends a new one,
  // which also makes it the newest.
  if (const auto old = std::ranges::find(notes_, note, &HeldNote::note); old != notes_.end()) {
    // Only a note whose key had gone up counts as restruck; a second press of a key still down
    // does not.
    restruck_ |= old->holder != HeldBy::Key;
    notes_.RemoveAt(static_cast<int>(old - notes_.begin()));
  }
  notes_.Add({note, velocity, channel, HeldBy::Key});
}

void MonoLine::Release(int note, HeldBy holder) {
  for (HeldNote& held : notes_) {
    if (held.note == note) held.holder = holder;
  }
  DropUnheld();
}

bool MonoLine::LiftPedal(HeldBy pedal, HeldBy holder) {
  bool any = false;
  for (HeldNote& held : notes_) {
    if (held.holder != pedal) continue;
    held.holder = holder;
    any = true;
  }
  DropUnheld();
  return any;
}

void MonoLine::DropUnheld() {
  notes_.RemoveIf([](const HeldNote& held) { return held.holder == HeldBy::Nothing; });
}

void MonoLine::Clear() {
  notes_.Clear();
  currentNote_ = -1;
  restruck_ = false;
}

bool MonoLine::IsSustained(int note) const {
  const auto held = std::ranges::find(notes_, note, &HeldNote::note);
  return held != notes_.end() && held->holder == HeldBy::Sustain;
}

const MonoLine::HeldNote& MonoLine::Pick(NotePriority priority) const {
  switch (priority) {
    case NotePriority::Lowest: return *std::ranges::max_element(notes_, {}, &HeldNote::note);
    case NotePriority::Highest: return *std::ranges::min_element(notes_, {}, &HeldNote::note);
    case NotePriority::Newest: return notes_[0];
    default: return notes_.back();
  }
}

bool MonoLine::Play(PolyTestVoice& voice, NotePriority priority, bool legato, const ChannelExpression& expression) {
  const HeldNote& held = Pick(priority);
  // The exchange stands first so that it always runs: the flag is used up even when the voice
  // would have to start anyway.
  const bool mustStart = std::exchange(restruck_, false) || !voice.IsActive() || currentNote_ < 0;
  if (!mustStart && held.note == currentNote_) return false;

  const bool member = IsMemberChannel(held.channel);
  if (mustStart || !legato) {
    voice.NoteOn(held.note, held.velocity);
    if (member) expression.ApplyChannelExpression(voice, held.channel);
  } else {
    voice.Retrigger(held.note, held.velocity);
    // A legato change applies expression for non-member channels too, through kAnyChannel, whereas
    // a fresh start does so only for member channels.
    expression.ApplyChannelExpression(voice, member ? held.channel : kAnyChannel);
  }
  currentNote_ = held.note;
  currentChannel_ = held.channel;
  return true;
}

}  // namespace kvnode
