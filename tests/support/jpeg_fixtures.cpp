#include "support/jpeg_fixtures.h"

namespace test {
namespace {

constexpr std::uint8_t kQuantTables = 0xDB, kBaselineFrame = 0xC0, kProgressiveFrame = 0xC2, kHuffman = 0xC4,
                       kScan = 0xDA;
constexpr std::uint8_t kDcTable = 0x00, kAcTable = 0x10;
/// Each table holds one code, a single 0 bit: the DC one stands for a value of four bits, the AC one for the end of
/// the block.
constexpr std::array<std::uint8_t, 16> kOneCode = {1};
constexpr std::uint8_t kFourBitValue = 4, kEndOfBlock = 0;
/// Every step of the quantiser is 8, so that the stored 8 is a DC value of 64.
constexpr std::uint8_t kStep = 8;

const Bytes kStart = {0xFF, 0xD8}, kEnd = {0xFF, 0xD9};

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Frame(std::uint8_t marker) {
  // 8 bits, the height and width, one component numbered 1, not subsampled, with quantiser table 0.
  return JpegSegment(marker, {8, 0, kJpegSide, 0, kJpegSide, 1, 1, 0x11, 0});
}

/// A scan of component 1, with DC and AC tables 0, over coefficients `first` to `last`.
Bytes Scan(std::uint8_t first, std::uint8_t last) { return JpegSegment(kScan, {1, 1, 0x00, first, last, 0}); }

Bytes Header(std::uint8_t frameMarker) {
  Bytes quantiser(1 + 64, kStep);
  quantiser[0] = 0;  // 8-bit table 0.
  return Joined({kStart, JpegSegment(kQuantTables, quantiser), Frame(frameMarker),
                 JpegSegment(kHuffman, HuffmanTable(kDcTable, kOneCode, {kFourBitValue}))});
}

}  // namespace

Bytes JpegSegment(std::uint8_t marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  return Joined({{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}, body});
}

Bytes HuffmanTable(std::uint8_t classAndNumber, const std::array<std::uint8_t, 16>& counts, const Bytes& values) {
  return Joined({{classAndNumber}, Bytes(counts.begin(), counts.end()), values});
}

Bytes BaselineJpeg(const Bytes& beforeEnd) {
  // The DC code 0, the value 1000 (8), the end of the block 0, and 1s to the end of the byte: 0100 0011.
  const Bytes data = {0x43};
  return Joined({Header(kBaselineFrame), JpegSegment(kHuffman, HuffmanTable(kAcTable, kOneCode, {kEndOfBlock})),
                 Scan(0, 63), data, beforeEnd, kEnd});
}

Bytes ProgressiveJpeg() {
  // The DC code and its value, 0 1000, then 1s: 0100 0111. Then the end of the block, 0, then 1s.
  const Bytes dcData = {0x47}, acData = {0x7F};
  return Joined({Header(kProgressiveFrame), Scan(0, 0), dcData,
                 JpegSegment(kHuffman, HuffmanTable(kAcTable, kOneCode, {kEndOfBlock})), Scan(1, 63), acData, kEnd});
}

}  // namespace test
