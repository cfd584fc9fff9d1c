/*
 * Plays one preview note at a time as MIDI messages: a queued note is only armed, and later ticks
 * start it and end it, so it sounds until the first tick at or after its duration.
 */
#include "plugin/session/preset_preview.h"

#include <algorithm>

#include "plugin/midi/midi_input.h"

namespace {
constexpr int kShortestMs = 100, kLongestMs = 10000, kHighestNote = 127;
}  // namespace

void PresetPreview::Queue(int note, int durationMs) {
  if (sounding_) Send(false);
  note_ = std::clamp(note, 0, kHighestNote);
  duration_ = std::chrono::milliseconds(std::clamp(durationMs, kShortestMs, kLongestMs));
  armed_ = true;
  quiet_ = false;
}

void PresetPreview::Stop() {
  armed_ = false;
  if (sounding_) Send(false);
}

void PresetPreview::Tick(bool busy, Clock::time_point now) {
  if (!armed_ && !sounding_) return;
  if (sounding_ && now - startedAt_ >= soundingDuration_) Send(false);
  if (!armed_) return;
  // The first idle tick only starts the wait, and a busy one restarts it: idle ticks at 0, 30 and
  // 60 ms play the note at 60.
  if (busy || !quiet_) {
    quiet_ = !busy;
    quietSince_ = now;
    return;
  }
  if (now - quietSince_ < kQuietBeforeNote) return;
  if (sounding_) Send(false);
  soundingNote_ = note_;
  soundingDuration_ = duration_;
  armed_ = false;
  Send(true);
  startedAt_ = now;
}

void PresetPreview::Send(bool on) {
  midi_.SendMidiMsgFromUI(
      MidiMessage::Make(on ? MidiStatus::NoteOn : MidiStatus::NoteOff, 0, soundingNote_, on ? kVelocity : 0));
  sounding_ = on;
  ++sent_;
}
