#pragma once

#include "base/bytes.h"
#include "files/state/matrix_state.h"
#include "files/state/sampler_state.h"

/// The tagged chunks that end a state chunk and a matrix block; nothing at all when none is needed.
void WriteStateTrailer(ByteWriter& out, const ArpBanks& banks, const std::vector<ZoneSettingsRecord>& zones = {});

/// Adds what the trailer at the start of `bytes` holds to the banks, and returns its zone settings. Unknown chunks and
/// damaged ones are passed over; a missing trailer is no error.
std::vector<ZoneSettingsRecord> ReadStateTrailer(ByteSpan bytes, ArpBanks& banks);
