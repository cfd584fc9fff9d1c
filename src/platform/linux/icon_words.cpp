/*
 * Turns an icon file held in memory into the words of a window's icon property. NetWmIconWords
 * walks the directory at the file's start and hands each entry to AppendImage, which checks the
 * image against its entry and appends width, height and pixels to one shared vector. An image that
 * fails its checks is left out, while a broken header or directory empties the whole result.
 */
#include "platform/linux/icon_words.h"

#include <cstdint>

extern "C" const unsigned char kProductIconFile[];

namespace platform {
namespace {

constexpr std::uint16_t kIconType = 1;
// The fields read from an image's header fill its first 16 bytes; a header that claims fewer than
// 40 is refused.
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint16_t kBitsPerPixel = 32;
constexpr int kLargestSide = 256;

struct IconEntry {
  int width = 0, height = 0;
  std::uint32_t bytes = 0, offset = 0;
};

// A directory entry gives 0 for a side of 256 pixels.
int SideOf(std::uint8_t stored) { return stored == 0 ? kLargestSide : stored; }

// The image's colours lie bottom row first, as blue, green, red and alpha; its transparency mask follows them.
bool AppendImage(ByteSpan file, const IconEntry& entry, std::vector<unsigned long>& words) {
  // Comparing the length with what remains after the offset avoids adding the two, which could
  // wrap around in 32 bits.
  if (entry.offset > file.size() || entry.bytes > file.size() - entry.offset) return false;
  ByteReader image(file.subspan(entry.offset, entry.bytes));
  const auto headerBytes = image.Read<std::uint32_t>();
  const auto width = image.Read<std::int32_t>(), height = image.Read<std::int32_t>();
  image.Skip(2);
  const auto bits = image.Read<std::uint16_t>();
  image.Seek(headerBytes);
  // The stored height counts the colours and the mask together, so a 32 by 32 image states 64. An
  // entry kept as PNG begins with a signature in place of this header and fails here too.
  if (!image.Ok() || headerBytes < kInfoHeaderBytes || width != entry.width || height != 2 * entry.height ||
      bits != kBitsPerPixel)
    return false;
  const std::vector<std::uint32_t> pixels = image.ReadVector<std::uint32_t>(std::int64_t{entry.width} * entry.height);
  if (!image.Ok()) return false;
  words.push_back(static_cast<unsigned long>(entry.width));
  words.push_back(static_cast<unsigned long>(entry.height));
  // The test lowers the row before the body runs: with a height of 3 the rows come as 2, 1, 0.
  for (int row = entry.height; row-- > 0;)
    for (int column = 0; column < entry.width; ++column)
      words.push_back(pixels[static_cast<std::size_t>(row) * entry.width + column]);  // BGRA in memory is ARGB
  return true;
}

}  // namespace

std::vector<unsigned long> NetWmIconWords(ByteSpan iconFile) {
  ByteReader file(iconFile);
  file.Skip(2);
  const auto type = file.Read<std::uint16_t>(), count = file.Read<std::uint16_t>();
  if (!file.Ok() || type != kIconType) return {};
  std::vector<unsigned long> words;
  for (int i = 0; i < count; ++i) {
    IconEntry entry;
    entry.width = SideOf(file.Read<std::uint8_t>());
    entry.height = SideOf(file.Read<std::uint8_t>());
    file.Skip(6);  // colours, a reserved byte, planes and bits, which the image's own header tells
    entry.bytes = file.Read<std::uint32_t>();
    entry.offset = file.Read<std::uint32_t>();
    if (!file.Ok()) return {};
    const std::size_t before = words.size();
    if (!AppendImage(iconFile, entry, words)) words.resize(before);
  }
  return words;
}

std::vector<unsigned long> ProductIconWords() { return NetWmIconWords({kProductIconFile, OSTRALUNE_ICON_BYTES}); }

}  // namespace platform
