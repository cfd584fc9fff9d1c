#include "base/jpeg_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "support/jpeg_fixtures.h"

namespace {

using test::BaselineJpeg;
using test::HuffmanTable;
using test::JpegSegment;

constexpr std::uint8_t kHuffman = 0xC4;

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// A baseline picture followed by a segment of tables.
Bytes WithTables(const Bytes& body) { return BaselineJpeg(JpegSegment(kHuffman, body)); }

TEST(JpegTables, OnlyTablesThatFitTheDecoderPass) {
  std::array<std::uint8_t, 16> most{}, tooMany{};
  most[15] = 255, most[14] = 1;
  tooMany[15] = 255, tooMany[14] = 2;
  const Bytes good = HuffmanTable(0x01, most, Bytes(256, 7));
  // Padding and restart markers in the coded data, and a stuffed zero before what would read as a length.
  const Bytes scanNoise = {0x12, 0xFF, 0x00, 0x00, 0x10, 0xFF, 0xD3, 0x00, 0x20, 0xFF, 0xFF};
  const struct {
    std::string name;
    Bytes file;
    bool fits;
  } cases[] = {
      // The fuzzer's find, without the byte with which it picks the form: its counts sum to far more than 256.
      {"found",
       {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xC4, 0x26, 0x08, 0x02, 0xFF, 0xD8,
        0xFF, 0xFF, 0xFF, 0xC4, 0x26, 0x08, 0x50, 0x00, 0x50, 0x00},
       false},
      {"257 codes", WithTables(HuffmanTable(0x00, tooMany, Bytes(257, 7))), false},
      {"256 codes", WithTables(good), true},
      {"two tables", WithTables(Joined(good, HuffmanTable(0x13, {1}, {0}))), true},
      {"class 2", WithTables(HuffmanTable(0x20, {1}, {0})), false},
      {"number 4", WithTables(HuffmanTable(0x04, {1}, {0})), false},
      {"values beyond the segment", WithTables(Joined(HuffmanTable(0x00, {0, 5}, {1, 2}), {0, 0})), false},
      {"counts cut short", WithTables({0x00, 1, 0, 0}), false},
      {"segment cut short", Bytes{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x40, 0x00, 1}, false},
      {"baseline", BaselineJpeg(), true},
      {"progressive", test::ProgressiveJpeg(), true},
      {"bad table after a scan", BaselineJpeg(Joined(scanNoise, JpegSegment(kHuffman, {0x00, 0xFF, 0xFF}))), false},
      {"good table after a scan", BaselineJpeg(Joined(scanNoise, JpegSegment(kHuffman, good))), true},
      {"no JPEG", {0x89, 'P', 'N', 'G', 0xFF, 0xC4, 0x00, 0x03, 0x20}, true},
      {"empty", {}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(JpegTablesFit(c.file), c.fits) << c.name;
}

}  // namespace
