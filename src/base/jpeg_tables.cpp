#include "base/jpeg_tables.h"

#include <cstdint>
#include <numeric>

namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStuffedZero = 0x00, kTemporary = 0x01, kFirstRestart = 0xD0, kLastRestart = 0xD7,
                       kImageStart = 0xD8, kImageEnd = 0xD9, kHuffmanTables = 0xC4;
constexpr int kTableClasses = 2, kTableNumbers = 4, kCodeLengths = 16, kMostCodes = 256;
/// A segment's length counts its own two bytes.
constexpr std::uint16_t kLengthSize = 2;

/// Steps to the code of the next marker: over bytes that are no marker (the coded data of a scan, or padding), over
/// the fill bytes that may stand before a code, and over the stuffed zeros and restart markers that belong to a scan.
/// False at the end of the file.
bool NextMarker(ByteReader& reader, std::uint8_t& code) {
  while (reader.Remaining() > 0) {
    if (reader.Read<std::uint8_t>() != kMarkerStart) continue;
    code = kMarkerStart;
    while (code == kMarkerStart && reader.Remaining() > 0) code = reader.Read<std::uint8_t>();
    if (code == kMarkerStart) return false;
    const bool inScan = code == kStuffedZero || (code >= kFirstRestart && code <= kLastRestart);
    if (!inScan) return true;
  }
  return false;
}

/// The tables of one segment, as many as it holds, each a class and number, sixteen counts and their values.
bool TablesFit(ByteSpan segment) {
  ByteReader reader(segment);
  while (reader.Remaining() > 0) {
    const std::uint8_t classAndNumber = reader.Read<std::uint8_t>();
    std::uint8_t counts[kCodeLengths];
    reader.ReadArray(std::span(counts));
    if (!reader.Ok()) return false;
    if (classAndNumber >> 4 >= kTableClasses || (classAndNumber & 0x0F) >= kTableNumbers) return false;
    const int codes = std::accumulate(std::begin(counts), std::end(counts), 0);
    if (codes > kMostCodes || !reader.Has(codes)) return false;
    reader.Skip(codes);
  }
  return true;
}

}  // namespace

bool JpegTablesFit(ByteSpan file) {
  ByteReader reader(file);
  std::uint8_t code = 0;
  // The decoder takes fill bytes before the first marker too.
  if (file.empty() || file[0] != kMarkerStart || !NextMarker(reader, code) || code != kImageStart) return true;
  while (NextMarker(reader, code) && code != kImageEnd) {
    if (code == kImageStart || code == kTemporary) continue;
    const std::uint16_t length = reader.ReadBigEndian<std::uint16_t>();
    const bool whole = reader.Ok() && length >= kLengthSize && reader.Has(length - kLengthSize);
    // The decoder gives up at any other segment that does not fit, and reads no further.
    if (!whole) return code != kHuffmanTables;
    const ByteSpan body = reader.ReadBytes(length - kLengthSize);
    if (code == kHuffmanTables && !TablesFit(body)) return false;
  }
  return true;
}

bool IsCutShortJpeg(ByteSpan file) {
  ByteReader reader(file);
  std::uint8_t code = 0;
  if (file.empty() || file[0] != kMarkerStart || !NextMarker(reader, code) || code != kImageStart) return false;
  while (NextMarker(reader, code)) {
    if (code == kImageEnd) return false;
    if (code == kImageStart || code == kTemporary) continue;
    const std::uint16_t length = reader.ReadBigEndian<std::uint16_t>();
    if (!reader.Ok() || length < kLengthSize || !reader.Has(length - kLengthSize)) return true;
    reader.Skip(length - kLengthSize);
  }
  return true;
}
