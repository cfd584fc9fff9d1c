#pragma once

#include "files/instruments/instrument_builder.h"

/// The samples of a DecentSampler preset. Its panel, bindings and effects are not read.
Result<LoadedInstrument> ReadDspreset(std::string_view text, const InstrumentSources& sources);
