/*
 * Turns SFZ text into a loaded instrument or an error.
 */
#pragma once

#include "files/instruments/instrument_builder.h"

Result<LoadedInstrument> ReadSfz(std::string_view text, const InstrumentSources& sources);
