#pragma once

#include <vector>

#include "base/bytes.h"
#include "model/note_log.h"

/// The notes of the log that follow its last silence of two seconds or more, oldest first. A note still held at
/// the end is ended with the last of them.
std::vector<LoggedNote> LastPhrase(const std::vector<LoggedNote>& log);

/// The phrase as a standard MIDI file of one track on channel 1, at the tempo of its first note. Empty for no notes.
Bytes WriteStandardMidiFile(const std::vector<LoggedNote>& phrase);
