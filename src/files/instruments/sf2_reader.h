#pragma once

#include "files/instruments/instrument_builder.h"

/// One preset of a SoundFont 2 file; all of them, by bank and program, are its sub-instruments. An index that the file
/// does not have gives the first. Only that preset's audio is read.
Result<LoadedInstrument> ReadSf2(const ByteSource& file, int preset, const InstrumentSources& sources);
