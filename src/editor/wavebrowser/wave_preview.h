#pragma once

#include <memory>
#include <vector>

class Wavetable;
struct PreviewPCM;

namespace editor {

/// What a browser card draws of a wavetable: 256 rows of 128 points from its first to its last frame.
struct WaveCardPreview {
  static constexpr int kRows = 256, kPoints = 128;
  std::vector<float> rows = std::vector<float>(static_cast<std::size_t>(kRows) * kPoints, 0.0f);
  /// 1 draws a flat curve of row 0; more draws the rows one behind the other.
  int frames = 1;
};

/// From the table's full-bandwidth frames. A table whose first, middle and last rows hardly differ counts as one frame;
/// without a table, or one without frames, the rows stay zero. A frame shorter than 128 samples is read as far as it
/// goes.
WaveCardPreview BuildWaveCardPreview(const Wavetable* table);

/// 1.6 seconds of the table at about 130.8 Hz and 48 kHz, morphing from its first to its last frame, peaking at 0.5,
/// with a short fade in and a long fade out. Null without frames.
std::shared_ptr<PreviewPCM> RenderWaveAudition(const Wavetable& table);

}  // namespace editor
