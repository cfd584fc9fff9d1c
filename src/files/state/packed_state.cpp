/*
 * Deflates a state chunk into a block of tag, 64-bit unpacked length and zlib data, and inflates
 * it back, with one size limit for both ways.
 */
#include "files/state/packed_state.h"

#include <zlib.h>

namespace {

constexpr std::string_view kTag = "KVZ1";
constexpr std::uint64_t kMaxChunkBytes = 512 << 20;
/// No deflate stream grows by more.
constexpr std::uint64_t kBestRatio = 1032, kRatioSlackBytes = 64;

}  // namespace

std::optional<Bytes> PackState(ByteSpan chunk) {
  if (chunk.empty() || chunk.size() > kMaxChunkBytes) return std::nullopt;
  uLongf size = compressBound(chunk.size());
  Bytes packed(size);
  if (compress(packed.data(), &size, chunk.data(), chunk.size()) != Z_OK) return std::nullopt;
  ByteWriter out;
  out.WriteText(kTag);
  out.Write<std::uint64_t>(chunk.size());
  out.WriteBytes(ByteSpan(packed).first(size));
  return out.Take();
}

std::optional<Bytes> UnpackState(ByteSpan block) {
  ByteReader in(block);
  if (!in.Accept(kTag)) return std::nullopt;
  const auto claimed = in.Read<std::uint64_t>();
  const ByteSpan packed = in.Rest();
  // Tested before the buffer is allocated, so that a tiny block cannot ask for 512 MiB: 10 packed
  // bytes may claim at most 10 * 1032 + 64 = 10384.
  if (claimed == 0 || claimed > std::min<std::uint64_t>(kMaxChunkBytes, kBestRatio * packed.size() + kRatioSlackBytes))
    return std::nullopt;
  Bytes chunk(claimed);
  uLongf size = claimed;
  if (uncompress(chunk.data(), &size, packed.data(), packed.size()) != Z_OK || size != claimed) return std::nullopt;
  return chunk;
}
