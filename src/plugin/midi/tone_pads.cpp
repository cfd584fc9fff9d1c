#include "plugin/midi/tone_pads.h"

#include <utility>

namespace {

/// A tone whose voice was taken this often stays away, or it would fight the played notes for their voices.
constexpr int kStealsToGiveUp = 2;

}  // namespace

TonePads::TonePads(kvnode::Engine& engine) : engine_(engine) { engine.Params().notes.fixedNoteHz = kChakraToneHz; }

void TonePads::SetChakraTone(int tone, bool on) {
  if (IsTone(tone)) enabled_[tone] = on;
}

void TonePads::Update(bool playing, int offset) {
  for (int tone = 0; tone < kNumChakraTones; ++tone) {
    Pad& pad = pads_[tone];
    const bool enabled = enabled_[tone];
    engine_.Params().notes.fixedNoteOn[tone] = enabled;
    if (pad.sounding && engine_.TakeEndedNote(tone)) {
      SetSounding(tone, false, offset);
      ++pad.steals;
    }
    if (!playing || !enabled) pad.steals = 0;
    SetSounding(tone, playing && enabled && pad.steals < kStealsToGiveUp, offset);
  }
}

/// Each tone borrows the note of its own number.
void TonePads::SetSounding(int tone, bool sounding, int offset) {
  using namespace kvnode;
  if (std::exchange(pads_[tone].sounding, sounding) == sounding) return;
  if (sounding) {
    engine_.PostNoteOn(tone, 1, kAnyChannel, offset, NoteOrigin::Internal);
  } else {
    engine_.PostNoteOff(tone, kAnyChannel, kNoReleaseVelocity, offset, NoteOrigin::Internal);
  }
}
