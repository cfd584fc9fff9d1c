#pragma once

#include "files/instruments/instrument_builder.h"

/// The zones of an EXS instrument. A sample that is not where the file says is looked for near the instrument
/// (`SampleSearch`).
Result<LoadedInstrument> ReadExs(ByteSpan file, const InstrumentSources& sources);
