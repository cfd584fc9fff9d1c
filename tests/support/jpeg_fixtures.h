#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"

// Small JPEG files, built byte by byte: one 8 by 8 block of grey, in one scan or in two.
namespace test {

constexpr int kJpegSide = 8;
/// The level of each pixel: the mid grey 128 raised by the block's mean, a DC value of 64 over eight.
constexpr int kJpegGrey = 136;

/// A marker and its segment, whose length counts itself.
Bytes JpegSegment(std::uint8_t marker, const Bytes& body);
/// The body of a table of Huffman codes: its class and number, its counts of codes of each length, their values.
Bytes HuffmanTable(std::uint8_t classAndNumber, const std::array<std::uint8_t, 16>& counts, const Bytes& values);
/// A baseline picture; `beforeEnd` stands between its scan and its end.
Bytes BaselineJpeg(const Bytes& beforeEnd = {});
/// A progressive picture: its first scan holds the mean, the second the rest, with its table defined between them.
Bytes ProgressiveJpeg();

}  // namespace test
