/*
 * Stores the sampler's part of a sound as a file of its own: magic, layout number, the records,
 * then a chunk of zone settings behind its length. No offsets are stored between the records, so
 * writer and reader must call their helpers in the same order. The reader checks the opening
 * fields and the settings' length at once and leaves other failures to the ByteReader, which is
 * asked at the end.
 */
#include "files/state/sampler_preset.h"

#include "base/text.h"
#include "files/state/audio_records.h"
#include "files/state/zone_records.h"

namespace {

constexpr std::string_view kMagic = "KVPS";
constexpr std::uint32_t kLayout = 1;
/// The state layout whose records the preset holds.
constexpr StateVersion kRecords("XR");
constexpr std::size_t kMostSettingsBytes = 64 << 20;

}  // namespace

Bytes WriteSamplerPreset(const SamplerState& sampler) {
  using namespace stored;
  ByteWriter out;
  out.WriteText(kMagic);
  out.Write<u32>(kLayout);
  WriteInstrumentChoice(out, sampler.instrument);
  WriteStoredSample(out, sampler.sample, kMaxSamplerSampleFrames);
  WriteFileZones(out, sampler.fileZones);
  WriteSampleZones(out, sampler.sampleZones);
  WriteInstrumentZones(out, sampler);
  WriteSeatingAndSlices(out, sampler);
  const Bytes settings = BuildZoneSettingsChunk(sampler.zoneSettings);
  out.Write<u32>(static_cast<u32>(settings.size()));
  out.WriteBytes(settings);
  return out.Take();
}

Result<SamplerState> ReadSamplerPreset(ByteSpan bytes) {
  using namespace stored;
  ByteReader in(bytes);
  if (!in.Accept(kMagic)) return Error{"This is not a sampler preset."};
  const std::uint32_t layout = in.Read<u32>();
  // Tested before the layout, or a file that ends inside that number could be reported as one from
  // a newer version.
  if (!in.Ok()) return Error{"The sampler preset is cut short."};
  if (layout != kLayout) return Error{"The sampler preset was made by a newer version."};
  SamplerState sampler;
  sampler.instrument = ReadInstrumentChoice(in, kRecords);
  sampler.sample = ReadStoredSample(in, kMaxSamplerSampleFrames);
  sampler.fileZones = ReadFileZones(in);
  sampler.sampleZones = ReadSampleZones(in, kRecords);
  ReadInstrumentZones(in, sampler, kRecords);
  ReadSeatingAndSlices(in, sampler);
  const std::uint32_t settingsBytes = in.Read<u32>();
  // Refused before the settings are read; the limit is 64 MiB.
  if (settingsBytes > kMostSettingsBytes) return Error{"The sampler preset is damaged."};
  sampler.zoneSettings = ReadZoneChunk(in.ReadBytes(settingsBytes));
  if (!in.Ok()) return Error{"The sampler preset is cut short or damaged."};
  return sampler;
}

bool HasSamplerPresetExtension(std::string_view path) { return EndsWithIgnoreCase(path, ".kvp"); }
