#pragma once

#include "files/state/sampler_state.h"
#include "files/state/state_fields.h"
#include "files/state/state_version.h"

/// The sampler's records in the state chunk.
namespace stored {

void WriteInstrumentChoice(ByteWriter& out, const InstrumentChoice& choice);
InstrumentChoice ReadInstrumentChoice(ByteReader& in, StateVersion version);

void WriteFileZones(ByteWriter& out, const std::vector<ZoneRecord>& zones);
std::vector<ZoneRecord> ReadFileZones(ByteReader& in);

void WriteSampleZones(ByteWriter& out, const std::vector<ZoneRecord>& zones);
std::vector<ZoneRecord> ReadSampleZones(ByteReader& in, StateVersion version);

void WriteInstrumentZones(ByteWriter& out, const SamplerState& sampler);
void ReadInstrumentZones(ByteReader& in, SamplerState& sampler, StateVersion version);

void WriteSeatingAndSlices(ByteWriter& out, const SamplerState& sampler);
void ReadSeatingAndSlices(ByteReader& in, SamplerState& sampler);

/// The payload of the trailer's chunk: empty without records, and no records from a damaged one.
Bytes BuildZoneSettingsChunk(const std::vector<ZoneSettingsRecord>& records);
std::vector<ZoneSettingsRecord> ReadZoneChunk(ByteSpan payload);

}  // namespace stored
