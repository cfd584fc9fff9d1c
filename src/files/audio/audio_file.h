#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "files/audio/byte_source.h"
#include "files/audio/sample_tags.h"

/// The first two channels of an audio file. There is at least one frame, and every frame is finite.
struct DecodedAudio {
  std::vector<float> left;
  std::vector<float> right;  ///< Empty for a mono file.
  double sampleRate = 44100;
  SampleTags tags;
  /// Samples of the file that were not finite, and became 0.
  std::int64_t mendedSamples = 0;

  std::vector<float> MonoMix() const;
};

/// About 100 minutes at 44.1 kHz.
inline constexpr std::int64_t kMaxDecodedFrames = 1 << 28;

/// The cause given for an Ogg file, which is recognised so that the user is told what it is.
inline constexpr std::string_view kOggNotRead = "Ogg files are not read.";

/// WAV, AIFF, AIFC, FLAC or MP3, told apart by their contents.
Result<DecodedAudio> DecodeAudio(const ByteSource& file);
Result<DecodedAudio> DecodeAudioFile(const std::string& path);

/// Room for the frames of a file whose length is known before it is decoded: `frames` frames of the left channel and,
/// when `stereo`, as many of the right (else an empty span).
using FrameRoom = std::function<std::pair<std::span<float>, std::span<float>>(std::int64_t frames, bool stereo)>;
/// As `DecodeAudioFile`, but the frames of a WAV or AIFF file are decoded straight into the room that `room` gives
/// (asked once), and the result's channels stay empty; other files' frames are in the result as ever.
Result<DecodedAudio> DecodeAudioFileInPlace(const std::string& path, const FrameRoom& room);

bool HasAudioExtension(std::string_view path);
