/*
 * Settles whether an oscillator sounds for a voice's note by joining four tests: key range, chord
 * membership, voice role and muting. `StartNote` records the note and how its key stood, `Update`
 * may later lift the chord mark, and `Passes` reads the result.
 */
#include "engine/voice/oscillator_gate.h"

#include <algorithm>

#include "engine/core/test_params.h"

namespace kvnode {
namespace {

/// A layer voice plays the oscillators set to its own mode. An ordinary voice leaves those to the layers, which exist
/// only while the instrument as a whole is polyphonic.
bool IsPlayedByRole(const TestParams& params, const OscSettings& osc, VoiceRole role) {
  if (role != VoiceRole::Normal) return osc.voiceMode == static_cast<int>(role);
  return osc.voiceMode == 0 || params.voice.voiceMode != 0;
}

}  // namespace

bool ArpMutesUnroutedSources(const TestParams& params) {
  const ArpRouting& arp = params.arp;
  return arp.anyActive && !arp.unroutedOscsPlay &&
         (arp.samplerToArp || std::ranges::any_of(params.osc, &OscSettings::toArp));
}

bool IsOscMuted(const TestParams& params, int osc) {
  const OscSettings& settings = params.osc[osc];
  if (!settings.on) return true;
  if (!settings.solo && std::ranges::any_of(params.osc, &OscSettings::solo)) return true;
  return !settings.toArp && ArpMutesUnroutedSources(params);
}

void OscillatorGate::StartNote(const TestParams& params, int note) {
  note_ = note;
  // The range check comes first because `note` indexes the table; a note outside it never counts
  // as added by a chord.
  addedByChord_ = note >= 0 && note < kNumMidiNotes && params.notes.layerSkipNotes[note];
  if (addedByChord_) keyEventsAtStart_ = params.notes.noteEventCount[note];
}

void OscillatorGate::Update(const TestParams& params, bool held) {
  // With 4 key events at the start and 5 now, the mark is cleared, and it stays so until the next
  // `StartNote`.
  if (addedByChord_ && held && params.notes.noteEventCount[note_] != keyEventsAtStart_) addedByChord_ = false;
}

bool OscillatorGate::Passes(const TestParams& params, int osc, VoiceRole role) const {
  const OscSettings& settings = params.osc[osc];
  // A negative note passes whatever the key range is.
  const bool inKeyRange = note_ < 0 || (note_ >= settings.keyLow && note_ <= settings.keyHigh);
  return inKeyRange && (settings.chord || !addedByChord_) && IsPlayedByRole(params, settings, role) &&
         !IsOscMuted(params, osc);
}

}  // namespace kvnode
