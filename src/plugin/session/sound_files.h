#pragma once

#include <string>

#include "base/result.h"

class Ostralune;

// Parts of the sound saved to and loaded from files of their own. Main thread. Writes go through a temporary file;
// a file that is refused changes nothing.

/// The modulation matrix as a .kvmx file.
Outcome SaveMatrixFile(Ostralune& plugin, const std::string& path);
/// Replaces the modulation matrix, as one undo step.
Outcome LoadMatrixFile(Ostralune& plugin, const std::string& path);

/// The effects, their order and both arpeggiators as a .kvfxp file.
Outcome WriteFxPresetFile(Ostralune& plugin, const std::string& path);
/// Replaces the effects, their order and both arpeggiators, as the undo step "FX Preset".
Outcome ReadFxPresetFile(Ostralune& plugin, const std::string& path);

/// The last phrase played, as a standard MIDI file; `notes` tells how many notes it holds.
Outcome SaveMidiPhraseFile(Ostralune& plugin, const std::string& path, int* notes = nullptr);
/// Where a phrase dragged out of the editor is written: a new name in the exports folder; empty when there is none.
std::string MidiPhraseExportPath();
