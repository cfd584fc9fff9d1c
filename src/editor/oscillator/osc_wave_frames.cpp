#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/links/page_links.h"
#include "files/library/wavetable_library.h"
#include "model/osc_sample_set.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/mip_levels.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

/// The harmonics that the drawn frames keep: enough for the shape, few enough to draw smoothly.
constexpr int kDrawnHarmonics = 255;

}  // namespace

int FrameNumberAt(int count, double position) {
  if (!std::isfinite(position)) return 1;
  const double nearest = std::round((count - 1) * position);
  return static_cast<int>(std::min<double>(count - 1, std::max(0.0, nearest))) + 1;
}

// The oscillator's own table comes from what the table installer published; a library wave from the library, at a
// mip level with few enough harmonics to draw. A table that is still loading is asked for again at the next frame.
void OscWaveDisplay::LoadFrames(int wave) {
  const PageLinks& links = Context().Links();
  if (wave == kEditorLiveWave) {
    if (!links.tables) return;
    frames_.samples = links.tables->OscPreview(osc_);
    framesVersion_ = static_cast<std::size_t>(links.tables->OscPreviewVersion(osc_));
    framesWave_ = wave;
    return;
  }
  if (!links.wavetables) return;
  // A built-in wave is made at once. A file is read on the library's thread, never waited for here: until it comes,
  // the display shows its empty ground rather than the wave before it or a flat line, and asks again every frame.
  const WavetableRef table = wave < kFirstFileWave ? links.wavetables->Load(wave) : links.wavetables->Find(wave);
  if (!table) {
    frames_.samples.clear();
    framesWave_ = -1;
    return;
  }
  int level = 0;
  while (level + 1 < kMipLevels && MipLevelMaxHarmonic(level) > kDrawnHarmonics) ++level;
  const MipLevelView view = table->GetMipLevel(level);
  frames_.samples.assign(static_cast<std::size_t>(std::max(view.frameCount, 0)) * WaveFrames::kSize, 0.0f);
  for (int frame = 0; frame < view.frameCount; ++frame) {
    const float* cycle = view.Frame(frame);
    // A frame shorter than the drawn one is read with the step it has.
    for (int i = 0; i < WaveFrames::kSize; ++i) {
      const float at = static_cast<float>(i) * view.frameSize / WaveFrames::kSize;
      const int k = static_cast<int>(at);
      const float share = at - static_cast<float>(k);
      const float value = cycle[k] + (cycle[k + 1] - cycle[k]) * share;
      frames_.samples[static_cast<std::size_t>(frame) * WaveFrames::kSize + i] = std::isfinite(value) ? value : 0;
    }
  }
  framesWave_ = wave;
}

// A sample source shows its sample's outline, the one that the position picks; a table its frames, crossfaded as the
// oscillator crossfades them.
void OscWaveDisplay::ReadCycle(const OscSampleSet* samples, double position, std::span<float> out) const {
  const std::size_t n = out.size();
  if (samples) {
    const OscSampleSet::Overview& overview = samples->OverviewOf(samples->IndexAt(static_cast<float>(position)));
    for (std::size_t i = 0; i < n; ++i) {
      const float at = static_cast<float>(i) * (OscSampleSet::kOverviewPoints - 1) / static_cast<float>(n);
      const auto k = static_cast<std::size_t>(at);
      out[i] = overview[k] + (overview[k + 1] - overview[k]) * (at - static_cast<float>(k));
    }
    return;
  }
  const int count = frames_.Count();
  const double at = std::clamp(position, 0.0, 1.0) * std::max(count - 1, 0);
  const int lower = static_cast<int>(at);
  const auto share = static_cast<float>(at - lower);
  const int wave = framesWave_;
  for (std::size_t i = 0; i < n; ++i) {
    const float phase = static_cast<float>(i) / static_cast<float>(n);
    if (count == 0) {
      out[i] = wave >= 0 && wave < 20 ? BuiltinWaveValue(wave, phase) : 0.0f;
      continue;
    }
    const float a = frames_.At(lower, phase), b = frames_.At(std::min(lower + 1, count - 1), phase);
    out[i] = a + (b - a) * share;
  }
}

// Frames that differ by less than the eye can see, as in a table of copies of one cycle, count as one.
bool OscWaveDisplay::FindDistinctFrames(const OscSampleSet* samples) const {
  if (samples) return samples->Count() > 1;
  if (frames_.Count() < 2) return false;
  constexpr int kProbe = 24;
  constexpr double kLeastDifference = 0.02;
  std::array<float, kProbe> first{}, other{};
  ReadCycle(nullptr, 0, first);
  double difference = 0;
  for (const double position : {0.34, 0.67, 1.0}) {
    ReadCycle(nullptr, position, other);
    for (int i = 0; i < kProbe; ++i) difference += std::abs(other[i] - first[i]);
  }
  return difference > kLeastDifference;
}

}  // namespace editor
