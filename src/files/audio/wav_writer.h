#pragma once

#include "files/audio/audio_file.h"

enum class WavDepth { Int16 = 2, Int24 = 3, Float32 = 4 };

/// The audio and its tags as a WAV file. Whole-number depths clip at full scale.
Result<Bytes> EncodeWav(const DecodedAudio& audio, WavDepth depth);
Outcome WriteWavFile(const std::string& path, const DecodedAudio& audio, WavDepth depth);
