#pragma once

#include <cstdint>

#include "base/bytes.h"

enum class PcmEncoding { Signed, Unsigned, Float };

/// How the frames of an uncompressed file are stored.
struct PcmFormat {
  int channels = 0;
  int sampleBytes = 0;
  PcmEncoding encoding = PcmEncoding::Signed;
  bool bigEndian = false;

  int FrameBytes() const { return channels * sampleBytes; }
  /// Whole numbers of 1 to 4 bytes, or floats of 4 or 8.
  bool IsSupported() const;
};

/// Decodes the first two channels of every whole frame in `bytes`, with 0 for what is not finite, and counts the
/// samples so mended. `right` may be null; a mono format fills both alike. The format must be supported.
std::size_t DecodePcm(const PcmFormat& format, ByteSpan bytes, float* left, float* right);
