/*
 * Reads one cycle of what an oscillator plays and bends it by the oscillators that modulate it.
 * ReadOscCycle takes the first source that applies: the sample overview, the oscillator's own
 * table, a library table, or the built-in formula when there is no library. ApplyCrossModPreview
 * reads each active modulator through ReadOscCycle, shapes it, then applies frequency modulation
 * and after it ring modulation. A false result means that a cycle could not be read, and the
 * output is then as it was.
 */
#include "editor/oscillator/osc_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "files/library/wavetable_library.h"
#include "model/osc_sample_set.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/mip_levels.h"
#include "model/wavetable/oscillator_preview.h"
#include "model/wavetable/wavetable.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

// Fills the diagonals, which are not looked up because an oscillator skips itself.
constexpr auto kNone = static_cast<ParamId>(-1);
/// Row: the modulating oscillator; column: the one drawn. A ring pair shares one amount.
constexpr ParamId kFm[3][3] = {{kNone, kFmDepth, kFm1To3}, {kFm2To1, kNone, kFm2To3}, {kFm3To1, kFm3To2, kNone}};
constexpr ParamId kRing[3][3] = {{kNone, kRingMod, kRm1x3}, {kRingMod, kNone, kRm2x3}, {kRm1x3, kRm2x3, kNone}};
constexpr double kAudibleAmount = 1e-4;
constexpr int kMaxPoints = 1024;
/// The harmonics that a drawn cycle keeps.
constexpr int kDrawnHarmonics = 255;

/// Frame `frame` of a level read at a phase of 0..1, linearly.
float FrameAt(const MipLevelView& view, int frame, float phase) {
  // The clamp lets callers ask for the frame after the last one and get the last again.
  const float* samples = view.Frame(std::clamp(frame, 0, view.frameCount - 1));
  const float at = (phase - std::floor(phase)) * view.frameSize;
  // Subtracting the floor from a tiny negative phase can round to exactly 1, which would index one
  // past the end; held to the last point, the share becomes 1 and the read lands on the first
  // sample.
  const int i = std::min(static_cast<int>(at), view.frameSize - 1);
  // The last point runs on to the first, as the frame is a closed cycle.
  return samples[i] + (samples[(i + 1) % view.frameSize] - samples[i]) * (at - static_cast<float>(i));
}

bool ReadTable(const Wavetable& table, double position, std::span<float> out) {
  // Picks the first level with no more than the drawn harmonics, or the last level if none is so
  // low.
  int level = 0;
  while (level + 1 < kMipLevels && MipLevelMaxHarmonic(level) > kDrawnHarmonics) ++level;
  const MipLevelView view = table.GetMipLevel(level);
  if (view.IsEmpty()) return false;
  // With 4 frames, position 0.5 gives 1.5: frame 1 and frame 2 in equal shares.
  const double at = std::clamp(position, 0.0, 1.0) * (view.frameCount - 1);
  const int lower = static_cast<int>(at);
  const auto share = static_cast<float>(at - lower);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float phase = static_cast<float>(i) / static_cast<float>(out.size());
    const float a = FrameAt(view, lower, phase), b = FrameAt(view, lower + 1, phase);
    const float v = a + (b - a) * share;
    // A value that is not finite becomes 0, so it cannot spread through the modulation or the
    // curve.
    out[i] = std::isfinite(v) ? v : 0;
  }
  return true;
}

bool ReadOwnTable(const OscTables& tables, int osc, double position, std::span<float> out) {
  const std::vector<float> frames = tables.OscPreview(osc);
  // The frames lie end to end in one vector, so its length gives their count; an empty one means
  // there is nothing to read.
  const int size = OscTables::kPreviewFrameSize, count = static_cast<int>(frames.size()) / size;
  if (count == 0) return false;
  const double at = std::clamp(position, 0.0, 1.0) * (count - 1);
  const int lower = static_cast<int>(at), upper = std::min(lower + 1, count - 1);
  const auto share = static_cast<float>(at - lower);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Takes the point at or before the phase without interpolating; an output with half as many
    // points as a frame takes every second one.
    const std::size_t k = i * size / out.size();
    const float a = frames[static_cast<std::size_t>(lower) * size + k];
    const float b = frames[static_cast<std::size_t>(upper) * size + k];
    out[i] = a + (b - a) * share;
  }
  return true;
}

}  // namespace

bool IsSampleSource(int source) { return source == 1 || source == 3 || source == 5; }

bool ReadOscCycle(const PageLinks& links, int osc, double position, std::span<float> out) {
  if (!links.params || osc < 0 || osc > 2 || out.empty()) return false;
  const auto n = static_cast<std::size_t>(osc);
  if (IsSampleSource(links.params->Index(kOscIds.source[n])) && links.voiceSamples.osc) {
    // A sample source without any samples falls through to the wave below.
    if (const auto samples = links.voiceSamples.osc(osc); samples && samples->Count() > 0) {
      const OscSampleSet::Overview& overview = samples->OverviewOf(samples->IndexAt(static_cast<float>(position)));
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = overview[i * overview.size() / out.size()];
      return true;
    }
  }
  const int wave = links.params->Index(kOscIds.wave[n]);
  if (wave == kEditorLiveWave) return links.tables && ReadOwnTable(*links.tables, osc, position, out);
  if (links.wavetables) {
    // A built-in wave is made at once; a file is read in the background, and asked for again.
    const WavetableRef table = wave < kFirstFileWave ? links.wavetables->Load(wave) : links.wavetables->Find(wave);
    return table && ReadTable(*table, position, out);
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = BuiltinWaveValue(wave, static_cast<float>(i) / static_cast<float>(out.size()));
  return true;
}

bool ApplyCrossModPreview(const PageLinks& links, int t, std::span<float> out) {
  const ParamEdits* params = links.params;
  const int n = static_cast<int>(out.size());
  // Nothing to bend counts as done: false would make the caller ask again for a cycle that cannot
  // change.
  if (!params || n < 2 || n > kMaxPoints || t < 0 || t > 2) return true;
  std::array<double, 3> fm{}, rm{};
  std::array<bool, 3> active{};
  for (int j = 0; j < 3; ++j) {
    if (j == t) continue;
    fm[j] = params->Plain(kFm[j][t]);
    rm[j] = params->Plain(kRing[j][t]);
    active[j] =
        params->IsOn(kOscIds.on[static_cast<std::size_t>(j)]) && (fm[j] > kAudibleAmount || rm[j] > kAudibleAmount);
  }
  if (std::ranges::none_of(active, [](bool on) { return on; })) return true;
  std::array<std::vector<float>, 3> rows;
  // All modulators are read before the output is touched, so a false from here leaves the caller's
  // cycle whole. Rows of inactive oscillators stay empty and must not be indexed.
  for (int j = 0; j < 3; ++j) {
    if (!active[j]) continue;
    rows[j].assign(static_cast<std::size_t>(n), 0.0f);
    const double position = params->Normalized(kOscIds.wtPos[static_cast<std::size_t>(j)]);
    if (!ReadOscCycle(links, j, position, rows[j])) return false;
    // A modulator is heard through its own shaper, and through its warps where it plays its wave: the phase and its
    // warps belong to tables, not to a sample.
    const bool playsWave = !IsSampleSource(params->Index(kOscIds.source[static_cast<std::size_t>(j)]));
    const auto settings = OscillatorPreviewSettings::Of(j, [params](ParamId id) { return params->Plain(id); });
    RenderOscillatorPreview(settings, j, rows[j], playsWave);
  }
  if (fm[0] + fm[1] + fm[2] > kAudibleAmount) {
    // The bent phase can point at places this loop has already overwritten, so it reads from a
    // copy.
    const std::vector<float> before(out.begin(), out.end());
    for (int i = 0; i < n; ++i) {
      // Each modulator shifts the phase by its amount times its value: at 0.25, an amount of 0.5
      // and a value of 1 read at 0.75.
      double m = static_cast<double>(i) / n;
      for (int j = 0; j < 3; ++j)
        if (active[j] && fm[j] > kAudibleAmount) m += fm[j] * rows[j][static_cast<std::size_t>(i)];
      // Wraps both ways: 1.2 becomes 0.2 and -0.25 becomes 0.75.
      m -= std::floor(m);
      const double x = m * (n - 1);
      const int k = static_cast<int>(x);
      const auto f = static_cast<float>(x - k);
      out[static_cast<std::size_t>(i)] =
          (1 - f) * before[static_cast<std::size_t>(k)] + f * before[static_cast<std::size_t>((k + 1) % n)];
    }
  }
  // Both ring modulators multiply this copy, taken after the frequency modulation, so neither
  // works on the other's product and their order does not matter. The product is added to the
  // cycle: 1 with an amount of 1 and a value of 1 gives 2, so the caller has to limit the result.
  const std::vector<float> shaped(out.begin(), out.end());
  for (int j = 0; j < 3; ++j)
    if (active[j] && rm[j] > kAudibleAmount)
      for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] +=
            static_cast<float>(rm[j]) * shaped[static_cast<std::size_t>(i)] * rows[j][static_cast<std::size_t>(i)];
  return true;
}

}  // namespace editor
