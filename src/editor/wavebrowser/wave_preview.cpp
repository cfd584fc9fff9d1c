/*
 * Reduces a wavetable to what a browser card needs: a fixed grid of points to draw and a short
 * clip to hear. The two paths are independent and read different mip levels, the full one for the
 * picture and a band-limited one for the sound. Both replace samples that are not finite with
 * zero, so a damaged table still gives usable output.
 */
#include "editor/wavebrowser/wave_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/wavetable/mip_levels.h"
#include "model/wavetable/wavetable.h"
#include "plugin/audio/preview_player.h"

namespace editor {
namespace {

constexpr double kAuditionRate = 48000;
constexpr int kAuditionFrames = 76800;
/// Cycles per sample of C3 at 48 kHz.
constexpr double kAuditionIncrement = 0.002725266305214569;
constexpr int kFadeInFrames = 240, kFadeOutFrames = 9600;
constexpr float kAuditionPeak = 0.5f;
/// The summed difference of the first row from the middle and last ones below which a table draws flat.
constexpr float kFlatDifference = 0.01f;

// Takes the first level whose highest harmonic is within about 138.8. Harmonic 138 of 130.8 Hz
// lies near 18 kHz, below the 24 kHz that a 48 kHz clip can hold, so the clip does not alias. If
// no level qualifies, the last one serves.
int AuditionMipLevel() {
  const double limit = 0.45 / (kAuditionIncrement * 1.1892071);
  for (int level = 0; level < kMipLevels; ++level)
    if (MipLevelMaxHarmonic(level) <= limit) return level;
  return kMipLevels - 1;
}

}  // namespace

WaveCardPreview BuildWaveCardPreview(const Wavetable* table) {
  WaveCardPreview preview;
  if (!table || table->FrameCount() <= 0) return preview;
  const MipLevelView view = table->GetMipLevel(0);
  if (view.IsEmpty() || view.frameSize <= 0) return preview;
  const int frames = view.frameCount, size = view.frameSize;
  for (int row = 0; row < WaveCardPreview::kRows; ++row) {
    // Picks the nearest frame without blending. With 256 frames row and frame agree; with 2
    // frames, rows 0 to 127 show the first and 128 to 255 the second.
    const int frame = frames == 1 ? 0 : std::min(static_cast<int>(std::lround(row / 255.0 * (frames - 1))), frames - 1);
    const float* samples = view.Frame(frame);
    for (int i = 0; i < WaveCardPreview::kPoints; ++i) {
      // A frame of 2048 samples gives every 16th one; a frame of 64 gives each sample twice. The
      // product is formed in ptrdiff_t before the division.
      const float value = samples[static_cast<std::ptrdiff_t>(i) * size / WaveCardPreview::kPoints];
      preview.rows[static_cast<std::size_t>(row) * WaveCardPreview::kPoints + i] = std::isfinite(value) ? value : 0;
    }
  }
  preview.frames = frames;
  if (frames >= 2) {
    float difference = 0;
    const auto at = [&preview](int row, int i) {
      return preview.rows[static_cast<std::size_t>(row) * WaveCardPreview::kPoints + i];
    };
    for (int i = 0; i < WaveCardPreview::kPoints; ++i)
      difference += std::abs(at(128, i) - at(0, i)) + std::abs(at(255, i) - at(0, i));
    // The sum runs over 256 differences, so the limit is on their total and not on a single point.
    // The rows keep their values; just the count drops to 1.
    if (difference < kFlatDifference) preview.frames = 1;
  }
  return preview;
}

std::shared_ptr<PreviewPCM> RenderWaveAudition(const Wavetable& table) {
  const MipLevelView view = table.GetMipLevel(AuditionMipLevel());
  if (view.IsEmpty() || view.frameSize < 2) return nullptr;
  const int frames = view.frameCount, size = view.frameSize;
  auto pcm = std::make_shared<PreviewPCM>();
  pcm->sampleRate = kAuditionRate;
  std::vector<float>& out = pcm->left;
  out.resize(kAuditionFrames);
  double phase = 0;
  float peak = 0;
  for (int k = 0; k < kAuditionFrames; ++k) {
    // Dividing by the count less one makes the last sample land on the last frame, where `b` is
    // clamped to equal `a`.
    const double position = frames < 2 ? 0 : static_cast<double>(k) / (kAuditionFrames - 1) * (frames - 1);
    const int a = std::min(static_cast<int>(position), frames - 1), b = std::min(a + 1, frames - 1);
    // The neighbour of the last sample is sample 0, because a frame is one cycle of a repeating
    // wave.
    const int j = std::min(static_cast<int>(phase * size), size - 1), next = (j + 1) % size;
    const auto share = static_cast<float>(phase * size - j);
    const auto read = [&](int frame) {
      const float* s = view.Frame(frame);
      return s[j] + (s[next] - s[j]) * share;
    };
    const float va = read(a);
    const float value = va + (read(b) - va) * static_cast<float>(position - a);
    out[static_cast<std::size_t>(k)] = std::isfinite(value) ? value : 0;
    peak = std::max(peak, std::abs(out[static_cast<std::size_t>(k)]));
    phase += kAuditionIncrement;
    // One subtraction is enough, since the increment is far below 1.
    if (phase >= 1) phase -= 1;
  }
  // A practically silent table gets gain 0 instead of a division by almost nothing. Otherwise a
  // peak of 0.8 gives 0.625.
  const float gain = peak > 1e-6f ? kAuditionPeak / peak : 0;
  for (int k = 0; k < kAuditionFrames; ++k) {
    float envelope = std::min(1.0f, static_cast<float>(k) / kFadeInFrames);
    const int m = kAuditionFrames - 1 - k;
    // The fade in is linear over 5 ms, the fade out a half cosine over 0.2 s. Both reach exactly 0
    // at the outermost sample, so the clip starts and ends without a click.
    if (m < kFadeOutFrames)
      envelope *= 0.5f - 0.5f * std::cos(static_cast<float>(m) * std::numbers::pi_v<float> / kFadeOutFrames);
    out[static_cast<std::size_t>(k)] *= gain * envelope;
  }
  // Copied after gain and fades, so both channels are identical.
  pcm->right = out;
  return pcm;
}

}  // namespace editor
