#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "base/bytes.h"
#include "base/text.h"

/// The fields that the records of saved sounds are made of. Whatever a reader cannot make sense of fails its
/// `ByteReader`, so a whole chunk needs one check at its end.
namespace stored {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

inline constexpr std::size_t kMaxPathBytes = 4096;
inline constexpr std::size_t kMaxPresetNameBytes = 256, kMaxTableNameBytes = 31;

/// The length, then the text, cut between two characters when it is too long.
template <class Length>
void WriteText(ByteWriter& out, std::string_view text, std::size_t maxBytes = std::numeric_limits<Length>::max()) {
  text = TruncateUtf8(text, maxBytes);
  out.Write<Length>(static_cast<Length>(text.size()));
  out.WriteText(text);
}

/// A count of at most `limit`.
template <class Count>
int ReadCount(ByteReader& in, std::size_t limit = std::numeric_limits<Count>::max()) {
  const Count count = in.Read<Count>();
  if (count > limit) in.Fail();
  return in.Ok() ? static_cast<int>(count) : 0;
}

/// The count of a list of records of one size. A list above the limit is stepped over and counts as empty, so that
/// the fields behind it are still read.
template <class Count>
int ReadCountOrSkip(ByteReader& in, std::size_t limit, std::int64_t recordBytes) {
  const Count count = in.Read<Count>();
  if (count <= limit) return static_cast<int>(count);
  in.Skip(std::int64_t{count} * recordBytes);
  return 0;
}

template <class Length>
std::string ReadText(ByteReader& in, std::size_t maxBytes = std::numeric_limits<Length>::max()) {
  return std::string(in.ReadText(ReadCount<Length>(in, maxBytes)));
}

/// A text longer than any that is written reads as none; its length still says where the next field starts.
template <class Length>
std::string ReadTextUpTo(ByteReader& in, std::size_t maxBytes) {
  const std::string_view text = in.ReadText(in.Read<Length>());
  return text.size() <= maxBytes ? std::string(text) : std::string();
}

/// A path beyond the limit is cut between two characters, like every text, so that what is read back is whole UTF-8.
inline void WritePath(ByteWriter& out, std::string_view path) { WriteText<u32>(out, path, kMaxPathBytes); }
/// A path too long to name a file reads as none; its length still says where the next field starts.
inline std::string ReadPath(ByteReader& in) {
  const std::string_view path = in.ReadText(in.Read<u32>());
  return path.size() <= kMaxPathBytes ? std::string(path) : std::string();
}

inline bool ReadFlag(ByteReader& in) { return in.Read<u8>() != 0; }

inline float ReadWithin(ByteReader& in, float low, float high, float fallback = 0) {
  const float value = in.Read<float>();
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

inline void SilenceNonFinite(std::span<float> samples) {
  for (float& sample : samples)
    if (!std::isfinite(sample)) sample = 0;
}

inline std::vector<float> ReadSamples(ByteReader& in, std::int64_t count) {
  std::vector<float> samples = in.ReadVector<float>(count);
  SilenceNonFinite(samples);
  return samples;
}

/// The first items, as many as a list may hold.
template <class Item>
std::span<const Item> AtMost(const std::vector<Item>& items, std::size_t limit) {
  return std::span(items).first(std::min(items.size(), limit));
}

}  // namespace stored
