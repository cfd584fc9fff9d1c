/*
 * Turns key messages into notes: a key is quantised, recorded as held and last played, then given
 * to the arpeggiators if they take keys, or else to the chord player. The chord player remembers
 * each press, and the releases here, the handover and a change of voice mode work from that
 * memory.
 */
#include "plugin/midi/keyboard.h"

#include <utility>

#include "model/scales.h"
#include "plugin/midi/midi_cc.h"

using kvnode::kMidiNoteCount;
using kvnode::kNoReleaseVelocity;

void Keyboard::NoteOn(const MidiMessage& message, bool perNoteExpression) {
  const KeyPress press = {.key = message.data1,
                          .note = NoteOf(message.data1),
                          .channel = message.Channel() + 1,
                          .velocity = MidiFraction(message.data2),
                          .offset = message.offset,
                          .perNoteExpression = perNoteExpression};
  keys_.Press(press.key, press.channel);
  PublishLastNote(press);
  if (!drone_.IsOn()) engine_.PostLastVelocity(press.velocity, press.offset);
  if (arps_.TakesKeys()) {
    arps_.QueueKey({press.offset, press.key, press.note, press.channel, true, press.velocity});
  } else {
    chords_.Press(press, GetChordIntervals(PlayedChordType(values_), MyChordIntervals(values_)), drone_.Note());
  }
}

void Keyboard::NoteOff(const MidiMessage& message) {
  const int key = message.data1, channel = message.Channel() + 1;
  keys_.Release(key, channel);
  if (arps_.TakesKeys()) return arps_.QueueKey({message.offset, key, NoteOf(key), channel, false, lastNote_.velocity});

  // A key that was struck again on another channel plays for that one.
  const std::optional<KeyPress>& press = chords_.PressOf(key);
  if (!press || keys_.IsDown(key, press->channel)) return;
  // A NoteOn of velocity 0 also lets a key go, but its data byte is no release velocity. The
  // maximum below keeps `noteLift` from going negative.
  const float velocity = message.Kind() == MidiStatus::NoteOff ? MidiFraction(message.data2) : kNoReleaseVelocity;
  engine_.Params().performance.noteLift = std::max(velocity, 0.0f);
  chords_.Release(key, velocity, message.offset);
}

void Keyboard::HandOverToArpeggiators() {
  for (int key = 0; key < kMidiNoteCount; ++key) {
    // A copy, so that the note is still at hand after `Release`. `keys_` is left as it is, so its
    // mask still names the channels that hold the key.
    const std::optional<KeyPress> press = chords_.PressOf(key);
    if (!press) continue;
    chords_.Release(key, kNoReleaseVelocity, 0);
    arps_.TakeOverKey(key, press->note, keys_.ChannelMask(key), lastNote_.velocity);
  }
}

void Keyboard::FollowVoiceMode() {
  const int mode = values_.GetInt(kVoiceMode);
  // Stores the new mode while comparing, so that one change ends the notes once. The keys still
  // count as down in `keys_`.
  if (std::exchange(voiceMode_, mode) == mode) return;
  for (int key = 0; key < kMidiNoteCount; ++key) chords_.Release(key, kNoReleaseVelocity, 0);
}

void Keyboard::Forget() {
  keys_.ReleaseAll();
  chords_.Forget();
}

int Keyboard::NoteOf(int key) const {
  return QuantizeNoteToScale(key, values_.GetInt(kPitchQuantize), values_.GetInt(kQuantizeRoot));
}

void Keyboard::PublishLastNote(const KeyPress& press) {
  const NoteTuning& tuning = *engine_.Params().data.tuning;
  const int keySet = values_.GetInt(kKeySet);
  const double hz = GetNoteFrequency(tuning, keySet, values_.GetInt(kOctave), press.note, sampleRate_);
  // Note 69 is 440 Hz and 12 notes make an octave, so note 57 gives 220 Hz.
  const double equalHz = 440 * std::exp2((press.note - 69) / 12.0);
  const bool custom = keySet == kKeySetCustom && tuning.customTuningActive;
  lastNote_.key = press.key;
  lastNote_.note = press.note;
  lastNote_.velocity = press.velocity;
  lastNote_.frequencyHz = static_cast<float>(hz);
  // An octave is 1200 cents: 446.4 Hz against 440 Hz is about 25.
  lastNote_.centsDeviation = custom ? static_cast<float>(1200 * std::log2(hz / equalHz)) : 0;
}
