#include "files/state/state_trailer.h"

#include "files/state/arp_records.h"
#include "files/state/zone_records.h"

using namespace stored;

namespace {

constexpr std::string_view kTrailerTag = "KVTR", kZoneSettingsTag = "KVPZ";
/// Far more than are ever written; each costs a copy of the banks.
constexpr int kMostArpChunks = 256;

void WriteChunk(ByteWriter& out, std::string_view tag, ByteSpan payload) {
  if (payload.empty()) return;
  out.WriteText(tag);
  out.Write<u32>(payload.size());
  out.WriteBytes(payload);
}

}  // namespace

void WriteStateTrailer(ByteWriter& out, const ArpBanks& banks, const std::vector<ZoneSettingsRecord>& zones) {
  ByteWriter chunks;
  for (const ArpChunkCodec& codec : ArpChunkCodecs()) WriteChunk(chunks, codec.tag, BuildArpChunk(codec, banks));
  WriteChunk(chunks, kZoneSettingsTag, BuildZoneSettingsChunk(zones));
  WriteChunk(out, kTrailerTag, chunks.View());
}

std::vector<ZoneSettingsRecord> ReadStateTrailer(ByteSpan bytes, ArpBanks& banks) {
  std::vector<ZoneSettingsRecord> zones;
  ByteReader header(bytes);
  if (!header.Accept(kTrailerTag)) return zones;
  // No limit but the bytes there: the settings of 4096 zones with long sample paths reach beyond a mebibyte.
  ByteReader in(header.ReadBytes(header.Read<u32>()));
  for (int arpChunks = 0; arpChunks < kMostArpChunks;) {
    const std::string_view tag = in.ReadText(kTrailerTag.size());
    const ByteSpan payload = in.ReadBytes(in.Read<u32>());
    if (!in.Ok()) break;
    if (tag == kZoneSettingsTag) zones = ReadZoneChunk(payload);
    const auto codec = std::ranges::find(ArpChunkCodecs(), tag, &ArpChunkCodec::tag);
    if (codec == ArpChunkCodecs().end()) continue;
    ReadArpChunk(*codec, payload, banks);
    ++arpChunks;
  }
  return zones;
}
