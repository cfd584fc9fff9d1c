#pragma once

#include "files/state/saved_state.h"
#include "files/state/state_version.h"

void WriteParamFooter(ByteWriter& out, const SavedParams& params);

/// Reads the parameters that stand at `position` of the chunk, or close to it, and gives them the meaning they have
/// today. Those that the chunk lacks keep their value. Returns where the trailer would start.
Result<std::size_t> ReadParamFooter(ByteSpan chunk, std::size_t position, StateVersion version, SavedParams& params);
