#pragma once

#include "base/result.h"
#include "files/audio/byte_source.h"
#include "files/audio/pcm_format.h"
#include "files/audio/sample_tags.h"

/// Where and how an uncompressed file holds its audio. The frames are really there, and the format is supported.
struct PcmLayout {
  PcmFormat format;
  double sampleRate = 0;  ///< 0 when the file gives none that can be right.
  std::uint64_t dataOffset = 0;
  std::int64_t frames = 0;  ///< At least 1.
  SampleTags tags;
};

/// The rate as it is, or 0.
inline double PlausibleRate(double rate) { return rate >= 1000 && rate <= 4e6 ? rate : 0; }

/// Reads the headers only.
Result<PcmLayout> ReadWavLayout(const ByteSource& file);
