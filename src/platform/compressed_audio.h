#pragma once

#include <functional>

#include "base/bytes.h"
#include "base/result.h"

namespace platform {

/// Takes the next run of interleaved frames; false ends the decoding early.
using AudioReceiver = std::function<bool(std::span<const float> samples, int channels, double sampleRate)>;

/// Decodes a FLAC or MP3 file with the system's decoders.
Outcome DecodeCompressedAudio(ByteSpan file, const AudioReceiver& receive);

}  // namespace platform
