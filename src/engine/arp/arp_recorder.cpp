/*
 * Records played keys into the selected pattern and sounds them through the shared output. Take
 * picks the step, writes the note into it and remembers what each key started, so that Release can
 * end exactly that note.
 */
#include "engine/arp/arp_recorder.h"

#include <cstdlib>
#include <ranges>
#include <utility>

namespace kvnode {
namespace {

/// Makes the step play `note`, as far as the arpeggiator lets steps choose their notes.
void WriteNote(ArpStep& step, int note, const ArpSettings& settings, const ArpNoteList& list) {
  if (settings.fixedNotes) {
    step.SetFixedSemitones(note - ArpNoteList::kMiddleC - (settings.keyTranspose ? list.KeyTranspose() : 0));
    return;
  }
  if (!settings.followMidi || list.IsEmpty()) return;
  const auto distance = [&](int row) { return std::abs(note - list.NoteOfRow(row)); };
  // Of rows equally near, the lowest wins. Holding 60 and 64 over one octave without a chord, a
  // played 67 is nearest to row 1, which is stored with pitch 3.
  const int nearest = std::ranges::min(std::views::iota(0, kMaxArpStepNote + 1), {}, distance);
  if (distance(nearest) > kMaxArpStepPitch) return;
  step.note = nearest;
  step.pitch = note - list.NoteOfRow(nearest);
}

}  // namespace

bool ArpRecorder::Take(const ArpInputEvent& event, const ArpSettings& settings, const ArpNoteList& list,
                       double stepProgress) {
  // Releases are handled before the mode is looked at, so a recorded note still ends after
  // recording is switched off.
  if (!event.on) return Release(event.key);
  const ArpRecordMode mode = track_.transport.recordMode;
  if (mode == ArpRecordMode::Off) return false;

  ArpPattern& pattern = track_.bank.slots[track_.bank.ArpPatternIndex()].pattern;
  const int index = mode == ArpRecordMode::Step ? track_.TakeRecordCursor()
                                                : NearestPlayingStep(pattern.Length(), settings, stepProgress);
  pattern.EditStep(index, [&](ArpStep& step) {
    step.on = true;
    step.level = std::max(event.velocity, kSoftestArpVelocity);
    WriteNote(step, std::clamp(event.note - settings.transpose, 0, kMidiNoteCount - 1), settings, list);
  });
  track_.transport.recordCount.Add(1);
  // A refused note is not remembered, as it must not get a NoteOff. The key still counts as
  // recorded.
  if (noteOfKey_[event.key] == kNoArpNote && output_.NoteOn({event.note, event.velocity}))
    noteOfKey_[event.key] = event.note;
  return true;
}

void ArpRecorder::Stop() {
  for (int key = 0; key < kMidiNoteCount; ++key) Release(key);
}

int ArpRecorder::NearestPlayingStep(int length, const ArpSettings& settings, double stepProgress) const {
  const int playing = track_.transport.playingStep;
  if (playing < 0) return 0;
  // In random order the neighbouring step is not the one that sounds next, so the playing step is
  // kept.
  const bool nextIsNearer = stepProgress > 0.5 && !settings.randomOrder;
  // Adding the length keeps the remainder from going negative: in reverse, step 0 of 8 gives (0 +
  // 8 - 1) % 8 = 7.
  return (playing + length + (nextIsNearer ? (settings.reverse ? -1 : 1) : 0)) % length;
}

bool ArpRecorder::Release(int key) {
  const int note = std::exchange(noteOfKey_[key], kNoArpNote);
  if (note != kNoArpNote) output_.NoteOff(note);
  return note != kNoArpNote;
}

}  // namespace kvnode
