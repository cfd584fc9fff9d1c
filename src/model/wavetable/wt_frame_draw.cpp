/*
 * Applies hand-drawn edits to samples. BendFrameAtPoint shifts one point of a single frame and
 * takes its surroundings along, while DrawSegment writes a straight piece of a stroke into the
 * selected frame and pulls the frames within DrawStrokeReach towards it, less with distance.
 */
#include "model/wavetable/wt_frame_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/wavetable/wt_brush.h"

namespace {

constexpr float kReach = 2.5f;
// This cuts in at about 2.15 radii, before kReach does: at size 0.35 the reach is 15 frames, but
// only 13 either side are changed.
constexpr float kMinWeight = 0.01f;
constexpr float kPositionSlack = 0.0001f, kFlatSegment = 0.000001f;

}  // namespace

void BendFrameAtPoint(std::span<float> frame, std::span<const int> points, int p, float delta) {
  if (frame.size() != kWtFrameSize || delta == 0 || p < 0 || p >= kWtFrameSize) return;
  int lo = 0, hi = kWtFrameSize - 1;
  // The nearest points on either side stay fixed and bound the bend. The list may be unsorted, and
  // p itself may be in it.
  for (const int q : points) {
    if (q < p) lo = std::max(lo, q);
    if (q > p) hi = std::min(hi, q);
  }
  constexpr double kPi = std::numbers::pi;
  for (int i = lo; i <= hi; ++i) {
    double w = 1;
    // Rises from 0 at lo to 1 at p. As i < p implies lo < p, the divisor is never 0; the same
    // holds for hi below.
    if (i < p) w = 0.5 - 0.5 * std::cos(kPi * (i - lo) / (p - lo));
    if (i > p) w = 0.5 + 0.5 * std::cos(kPi * (i - p) / (hi - p));
    frame[i] = std::clamp(frame[i] + delta * static_cast<float>(w), -1.0f, 1.0f);
  }
}

DrawReach DrawStrokeReach(int selFrame, float brushSize) {
  const int reach = static_cast<int>(kReach * BrushFrameRadius(brushSize));
  return {std::max(0, selFrame - reach), std::min(kWtFrames - 1, selFrame + reach)};
}

void DrawSegment(std::span<float> table, const FrameScope& scope, int selFrame, float brushSize, float t0, float v0,
                 float t1, float v1) {
  if (table.size() != kWtTableSamples) return;
  v0 = std::clamp(v0, -1.0f, 1.0f);
  v1 = std::clamp(v1, -1.0f, 1.0f);
  if (t1 < t0) {
    std::swap(t0, t1);
    std::swap(v0, v1);
  }
  int first = std::clamp(static_cast<int>(std::ceil(t0 - kPositionSlack)), 0, kWtFrameSize - 1);
  int last = std::clamp(static_cast<int>(std::floor(t1 + kPositionSlack)), 0, kWtFrameSize - 1);
  // A piece between two samples, such as 10.2 to 10.4, gives first 11 and last 10; it still sets
  // sample 10, the nearest.
  if (last < first) first = last = std::clamp(static_cast<int>(std::lround(t0)), 0, kWtFrameSize - 1);
  const float radius = BrushFrameRadius(brushSize);
  const DrawReach reach = DrawStrokeReach(selFrame, brushSize);
  for (int f = reach.first; f <= reach.last; ++f) {
    if (!scope.Contains(f)) continue;
    const float d = static_cast<float>(f - selFrame) / radius;
    const float w = f == selFrame ? 1 : std::exp(-d * d);
    if (w < kMinWeight) continue;
    float* frame = table.data() + std::size_t{kWtFrameSize} * f;
    for (int i = first; i <= last; ++i) {
      const float along =
          t1 - t0 <= kFlatSegment ? 0 : std::clamp((static_cast<float>(i) - t0) / (t1 - t0), 0.0f, 1.0f);
      const float value = v0 + (v1 - v0) * along;
      frame[i] = w >= 1 ? value : frame[i] + (value - frame[i]) * w;
    }
  }
}
