/*
 * Routes note and pedal events to the voices, and mirrors them in a table of held keys that drives
 * the global envelopes and phrase timing. SetTime must come before the events it applies to, since
 * key presses and releases are stamped with its time. Preview notes and those not of Played origin
 * still start voices and reach the LFOs, but leave the held keys, envelopes and note sources
 * alone. Changes that can let go of keys go through ChangeKeys, which notices when the last one is
 * up.
 */
#include "engine/core/note_handler.h"

#include "dsp/xorshift.h"
#include "engine/core/global/global_modulation.h"
#include "engine/core/test_params.h"
#include "engine/core/voice_manager.h"
#include "model/tuning.h"

namespace kvnode {
namespace {

/// Keys that follow each other more closely belong to one phrase.
constexpr double kPhraseGapSeconds = 0.12;
constexpr int kMiddleC = 60;

/// 0..1; the same note gives another value each time it is played.
float RandomForNote(int note, uint32_t count) {
  const uint32_t hash = XorshiftStep(static_cast<uint32_t>(note) * 374761393u - count * 1640531535u);
  // The low 24 bits fit a float exactly, so the result stays below 1: 0x800000 gives 0.5.
  return static_cast<float>(hash & 0xFFFFFF) * 0x1p-24f;
}

}  // namespace

void NoteHandler::Prepare(double sampleRate) {
  phraseGapFrames_ = static_cast<int64_t>(std::ceil(kPhraseGapSeconds * sampleRate));
}

void NoteHandler::SetTime(int64_t blockStart, int offset) {
  now_ = blockStart + offset;
  offset_ = offset;
}

void NoteHandler::NoteOn(int note, float velocity, int channel, NoteOrigin origin) {
  const bool isKey = origin == NoteOrigin::Played && channel != kPreviewChannel;
  if (isKey) PressKey(note, channel);
  // Read after PressKey, so that the count includes this key, and before the voices start the
  // note, so that its own voice can't make it legato.
  const bool legato = keys_.Count() >= 2 && voices_.CountSoundingVoices() > 0;
  noteStarted_ = true;
  modulation_.Random().NoteOn();

  GlobalLfos& lfos = modulation_.Lfos();
  lfos.CaptureLfoPhases();
  const bool voiceMoved = voices_.NoteOn(note, velocity, isKey ? channel : kPreviewChannel);
  const bool skipsLayers = IsMidiNote(note) && params_.notes.layerSkipNotes[note];
  if (isKey && !skipsLayers) voices_.LayerNoteOn(note, velocity, channel);
  lfos.SyncVoiceLfos(offset_);
  lfos.Retrigger(keys_.Count() < 2);
  modulation_.UpdateFocusVoice();

  if (!isKey) return;
  modulation_.Envelopes().NoteOn(PitchOf(note), voiceMoved, legato);
  SetNoteSources(note, velocity);
}

void NoteHandler::PressKey(int note, int channel) {
  // The initial kLongAgo lets the very first key begin a phrase.
  if (keys_.Count() == 0 && now_ - allKeysUpTime_ >= phraseGapFrames_) phraseStartTime_ = now_;
  keys_.Press(note, channel);
}

/// In semitones. Under a custom tuning it counts from wherever that puts middle C.
float NoteHandler::PitchOf(int note) const {
  const NoteTables& tables = params_.notes;
  if (!tables.tuningTableActive || !IsMidiNote(note) || tables.noteFrequencyTable[note] <= 1) {
    return static_cast<float>(note);
  }
  const float tunedC = tables.noteFrequencyTable[kMiddleC];
  const float referenceHz = tunedC > 1 ? tunedC : static_cast<float>(kMiddleCHz);
  // With middle C at 256 Hz, a note at 512 Hz gives 60 + 12 * 1 = 72, before the octave shift.
  return kMiddleC + 12 * std::log2(tables.noteFrequencyTable[note] / referenceHz) + params_.voice.octaveCents / 100;
}

void NoteHandler::SetNoteSources(int note, float velocity) {
  PerformanceState& performance = params_.performance;
  const auto count = static_cast<uint32_t>(performance.noteCounter);
  performance.noteCounter = static_cast<int>(count + 1);
  performance.lastNote = note;
  performance.noteVelocity = velocity;
  performance.noteKeytrack = (static_cast<float>(note) - kKeytrackCentre) / kKeytrackSpan;
  performance.noteRandom = RandomForNote(note, count);
  // Counts 0 to 15 climb from 0 to 1, and count 16 starts again at 0.
  performance.noteCounterValue = static_cast<float>(count % kNoteCounterPeriod) / (kNoteCounterPeriod - 1);
}

template <typename Change>
void NoteHandler::ChangeKeys(Change change) {
  const bool anyHeld = keys_.Count() > 0;
  change();
  // Only the step from some keys to none passes, so a stray release neither moves allKeysUpTime_
  // nor repeats the envelopes' NoteOff.
  if (!anyHeld || keys_.Count() > 0) return;
  allKeysUpTime_ = now_;
  modulation_.Envelopes().NoteOff();
}

void NoteHandler::NoteOff(int note, int channel, float releaseVelocity, NoteOrigin origin) {
  const bool isKey = origin == NoteOrigin::Played && channel != kPreviewChannel;
  // The channel is chosen as in NoteOn, so a preview note is released on the channel it started
  // on.
  voices_.NoteOff(note, isKey ? channel : kPreviewChannel, releaseVelocity);
  modulation_.UpdateFocusVoice();
  if (isKey) ChangeKeys([&] { keys_.Release(note, channel); });
}

void NoteHandler::ReleaseKey(int note) {
  ChangeKeys([&] { keys_.ReleaseIgnoringSostenuto(note); });
}

void NoteHandler::SetSustain(bool down) {
  voices_.SetSustain(down);
  ChangeKeys([&] { keys_.SetSustain(down); });
}

void NoteHandler::SetSostenuto(bool down) {
  voices_.SetSostenuto(down);
  ChangeKeys([&] { keys_.SetSostenuto(down); });
}

void NoteHandler::ReleaseAllNotes() {
  voices_.ReleaseAll();
  ChangeKeys([&] { keys_.ReleaseAll(); });
}

void NoteHandler::KillAllNotes() {
  voices_.KillAll();
  ChangeKeys([&] { keys_.Reset(); });
  PerformanceState& performance = params_.performance;
  // The next note counts from 0 again, so the same notes repeat their random values.
  performance.noteCounter = 0;
  performance.noteRandom = performance.noteCounterValue = performance.noteLift = 0;
}

}  // namespace kvnode
