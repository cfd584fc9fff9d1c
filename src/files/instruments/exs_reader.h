#pragma once

#include "files/instruments/instrument_builder.h"

/// The zones of an EXS instrument. A sample that is not where the file says is looked for in the instrument's folder,
/// and then below it.
Result<LoadedInstrument> ReadExs(ByteSpan file, const InstrumentSources& sources);
