/*
 * Converts the sampler's records to bytes and back: the instrument choice, three forms of zone
 * list, the section masks with the slices, and the zone settings that travel in the trailer. The
 * bytes carry no field names, so a writer and its reader must list the same fields in the same
 * order. Writers produce the newest layout alone, while readers ask the StateVersion which fields
 * an older chunk lacks and leave those at the record's defaults.
 */
#include "files/state/zone_records.h"

#include "files/state/sampler_library_path.h"

namespace stored {
namespace {

// Each limit serves both sides: it cuts the list in the writer and bounds the count in the reader,
// so a list cut to it can still be read.
constexpr std::size_t kMaxZones = 4096, kMaxInstrumentZones = 200000, kMaxSlices = 4096;
constexpr double kLowestGain = 0.00001;
constexpr u16 kZoneChunkVersion = 1;

// The fold writes the arguments from left to right, each in the width of its own type and a bool
// as one byte. Changing the type of a record's field therefore changes the stored layout.
template <class... Field>
void WriteFields(ByteWriter& out, Field... fields) {
  (out.Write<std::conditional_t<std::is_same_v<Field, bool>, u8, Field>>(fields), ...);
}

// The mirror of WriteFields: the widths come from the variables passed, and any byte but 0 makes a
// bool true.
template <class... Field>
void ReadFields(ByteReader& in, Field&... fields) {
  ((fields = in.Read<std::conditional_t<std::is_same_v<Field, bool>, u8, Field>>()), ...);
}

/// The list grows only as far as its bytes are there.
template <class Record, class Read>
std::vector<Record> ReadList(ByteReader& in, std::size_t count, Read read) {
  std::vector<Record> records;
  while (records.size() < count && in.Ok()) read(records.emplace_back());
  // A record in which the bytes ran out is still the last in the list; a caller that needs whole
  // records checks the reader afterwards, as ReadZoneChunk does.
  return records;
}

}  // namespace

void WriteInstrumentChoice(ByteWriter& out, const InstrumentChoice& choice) {
  WritePath(out, MakeSamplerLibraryPath(choice.path));
  WritePath(out, choice.libraryFolder);
  WriteFields(out, choice.libraryIndex, choice.orchestral, choice.orchestralSelection);
}

// The index stands before the orchestral pair although it joined the layout later. A chunk of
// version XA thus holds the two paths and then the pair, with no index between them.
InstrumentChoice ReadInstrumentChoice(ByteReader& in, StateVersion version) {
  InstrumentChoice choice;
  choice.path = ReadPath(in);
  choice.libraryFolder = ReadPath(in);
  if (version >= "XI") ReadFields(in, choice.libraryIndex);
  if (version >= "WM") ReadFields(in, choice.orchestral, choice.orchestralSelection);
  return choice;
}

void WriteFileZones(ByteWriter& out, const std::vector<ZoneRecord>& zones) {
  const auto kept = AtMost(zones, kMaxZones);
  out.Write<u32>(kept.size());
  for (const ZoneRecord& z : kept) {
    WritePath(out, z.name);
    WriteFields(out, z.rootKey, z.lowKey, z.highKey, z.noExtend, z.velLow, z.velHigh, z.group);
    WriteFields(out, z.gain, z.pan, z.tuneCents);
  }
}

std::vector<ZoneRecord> ReadFileZones(ByteReader& in) {
  auto zones = ReadList<ZoneRecord>(in, ReadCount<u32>(in, kMaxZones), [&](ZoneRecord& z) {
    z.name = ReadPath(in);
    ReadFields(in, z.rootKey, z.lowKey, z.highKey, z.noExtend, z.velLow, z.velHigh, z.group);
    ReadFields(in, z.gain, z.pan, z.tuneCents);
  });
  // Nameless zones go only after the whole list is read, since their bytes have to be consumed to
  // reach the next record.
  std::erase_if(zones, [](const ZoneRecord& zone) { return zone.name.empty(); });
  return zones;
}

void WriteSampleZones(ByteWriter& out, const std::vector<ZoneRecord>& zones) {
  const auto kept = AtMost(zones, kMaxZones);
  out.Write<u32>(kept.size());
  for (const ZoneRecord& z : kept) {
    // This list stores the gain in decibels, unlike the other two. A gain of 1 becomes 0 dB, and a
    // gain of 0 is raised to 0.00001, or -100 dB, because its logarithm would be minus infinity.
    const auto gainDb = static_cast<float>(20 * std::log10(std::max<double>(z.gain, kLowestGain)));
    WriteFields(out, z.rootKey, z.lowKey, z.highKey, z.velLow, z.velHigh, z.group, gainDb, z.pan, z.tuneCents);
    WriteFields(out, z.noExtend, z.sampleStart, z.sampleEnd, z.loopStart, z.loopEnd, z.loopMode);
  }
}

std::vector<ZoneRecord> ReadSampleZones(ByteReader& in, StateVersion version) {
  // The size of one stored record, which must follow any change to the fields below. The 12 bytes
  // between the two are the loop's start, end and mode.
  constexpr int kBytesWithLoop = 57, kBytesWithout = 45;
  constexpr float kHighestDb = 120;
  const bool hasLoop = version >= "XG";
  const std::size_t count = ReadCountOrSkip<u32>(in, kMaxZones, hasLoop ? kBytesWithLoop : kBytesWithout);
  return ReadList<ZoneRecord>(in, count, [&](ZoneRecord& z) {
    ReadFields(in, z.rootKey, z.lowKey, z.highKey, z.velLow, z.velHigh, z.group);
    // Not `ZoneGainFromDb`, whose floor is -96 dB: a zone that was silenced is saved at the writer's floor of -100 dB,
    // and comes back at that level rather than louder. Adding the zone limits the factor to 8 as for any other.
    z.gain = static_cast<float>(std::pow(10.0, ReadWithin(in, -kHighestDb, kHighestDb) / 20.0));
    ReadFields(in, z.pan, z.tuneCents, z.noExtend, z.sampleStart, z.sampleEnd);
    if (hasLoop) ReadFields(in, z.loopStart, z.loopEnd, z.loopMode);
  });
}

void WriteInstrumentZones(ByteWriter& out, const SamplerState& sampler) {
  const auto kept = AtMost(sampler.instrumentZones, kMaxInstrumentZones);
  out.Write<u32>(kept.size());
  // Stands between the count and the records, so the reader has to fetch it before the list.
  out.Write<u8>(sampler.instrumentZonesRule);
  for (const ZoneRecord& z : kept) {
    WriteFields(out, z.lowKey, z.highKey, z.rootKey, z.gain, z.pan, z.tuneCents, z.noExtend);
    WriteFields(out, z.velLow, z.velHigh, z.group, z.regionIndex);
  }
}

void ReadInstrumentZones(ByteReader& in, SamplerState& sampler, StateVersion version) {
  const int count = ReadCount<u32>(in, kMaxInstrumentZones);
  // Before XJ no such byte was stored, and the rule follows from the list: 0 zones mean false, 12
  // mean true. Reading a byte there would shift all that follows.
  sampler.instrumentZonesRule = version >= "XJ" ? ReadFlag(in) : count > 0;
  sampler.instrumentZones = ReadList<ZoneRecord>(in, count, [&](ZoneRecord& z) {
    ReadFields(in, z.lowKey, z.highKey, z.rootKey, z.gain, z.pan, z.tuneCents, z.noExtend);
    // Remembers whether the ranges came from the chunk, so that defaults can be told from stored
    // values.
    z.hasVelocities = version >= "XF";
    if (z.hasVelocities) ReadFields(in, z.velLow, z.velHigh, z.group);
    if (version >= "XH") ReadFields(in, z.regionIndex);
  });
}

void WriteSeatingAndSlices(ByteWriter& out, const SamplerState& sampler) {
  WriteFields(out, sampler.soloSections, sampler.mutedSections);
  const auto kept = AtMost(sampler.slices, kMaxSlices);
  out.Write<u32>(kept.size());
  for (const SampleSlice& slice : kept) WriteFields(out, slice.start, slice.end);
}

void ReadSeatingAndSlices(ByteReader& in, SamplerState& sampler) {
  ReadFields(in, sampler.soloSections, sampler.mutedSections);
  // A slice is stored as its start and end, hence the record size of two i32.
  sampler.slices = ReadList<SampleSlice>(in, ReadCountOrSkip<u32>(in, kMaxSlices, 2 * sizeof(i32)),
                                         [&](SampleSlice& slice) { ReadFields(in, slice.start, slice.end); });
}

Bytes BuildZoneSettingsChunk(const std::vector<ZoneSettingsRecord>& records) {
  // An empty payload makes WriteChunk leave out the tag as well; a version and a count of 0 would
  // still cost a chunk.
  if (records.empty()) return {};
  const auto kept = AtMost(records, kMaxZones);
  ByteWriter out;
  out.Write<u16>(kZoneChunkVersion);
  out.Write<u32>(kept.size());
  for (const ZoneSettingsRecord& r : kept) {
    WriteFields(out, static_cast<u8>(r.kind), r.index, r.rootKey, r.lowKey, r.highKey);
    // The name is present for this kind alone, which is why the kind leads the record: the reader
    // must know it before it gets here.
    if (r.kind == ZoneSettingsRecord::FoundBy::Name) WriteText<u16>(out, r.name, kMaxPathBytes);
    WriteFields(out, r.attackMs, r.decayMs, r.sustain, r.releaseMs, r.reverse, r.oneShot);
    WriteFields(out, static_cast<std::int8_t>(r.filterType), r.cutoffHz, r.resonance, r.chokeGroup, r.offBy);
  }
  return out.Take();
}

std::vector<ZoneSettingsRecord> ReadZoneChunk(ByteSpan payload) {
  using FoundBy = ZoneSettingsRecord::FoundBy;
  ByteReader in(payload);
  // Any version but 0 is read with the fields below, and bytes after the last record are ignored,
  // so a newer version can only grow at the end.
  if (in.Read<u16>() == 0) return {};
  auto records = ReadList<ZoneSettingsRecord>(in, ReadCount<u32>(in, kMaxZones), [&](ZoneSettingsRecord& r) {
    // Region is the upper limit, so a kind added after it needs a new limit here.
    r.kind = static_cast<FoundBy>(ReadCount<u8>(in, static_cast<u8>(FoundBy::Region)));
    ReadFields(in, r.index, r.rootKey, r.lowKey, r.highKey);
    if (r.kind == FoundBy::Name) r.name = ReadText<u16>(in);
    ReadFields(in, r.attackMs, r.decayMs, r.sustain, r.releaseMs, r.reverse, r.oneShot);
    r.filterType = in.Read<std::int8_t>();
    ReadFields(in, r.cutoffHz, r.resonance, r.chokeGroup, r.offBy);
  });
  // One short record discards them all, including those read whole before it.
  if (!in.Ok()) records.clear();
  return records;
}

}  // namespace stored
