/*
 * Reduces a sample to the lowest and highest value of each of a limited number of buckets, so a
 * waveform can be drawn without going through its frames again. Of builds the buckets once,
 * merging both channels; Peak and Range then read only those.
 */
#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>

namespace editor {

SampleOutline SampleOutline::Of(const EditedSample& sample) {
  SampleOutline outline;
  outline.frames = sample.Frames();
  if (outline.frames <= 0) return outline;
  // Never more buckets than frames, so each bucket holds at least one frame and the read of its
  // first frame below is valid.
  const int buckets = static_cast<int>(std::min<std::int64_t>(kBuckets, outline.frames));
  outline.low.assign(buckets, 0);
  outline.high.assign(buckets, 0);
  const bool stereo = sample.IsStereo();
  for (int b = 0; b < buckets; ++b) {
    // Neighbours share their boundary, so no frame is lost or counted twice: 10 frames in 4
    // buckets split at 0, 2, 5, 7 and 10.
    const std::int64_t from = outline.frames * b / buckets, to = outline.frames * (b + 1) / buckets;
    float low = sample.left[from], high = low;
    for (std::int64_t f = from; f < to; ++f) {
      low = std::min(low, sample.left[f]);
      high = std::max(high, sample.left[f]);
      if (stereo) {
        low = std::min(low, sample.right[f]);
        high = std::max(high, sample.right[f]);
      }
    }
    outline.low[b] = low;
    outline.high[b] = high;
  }
  return outline;
}

float SampleOutline::Peak() const {
  float peak = 0;
  for (std::size_t b = 0; b < low.size(); ++b)
    for (const float value : {low[b], high[b]})
      if (std::isfinite(value)) peak = std::max(peak, std::abs(value));
  return peak;
}

std::pair<float, float> SampleOutline::Range(double from, double to) const {
  if (Empty()) return {0, 0};
  const int count = static_cast<int>(low.size());
  const int first = std::clamp(static_cast<int>(from * count), 0, count - 1);
  // `last` is inclusive and never below `first`, so even an empty span yields one bucket. With 100
  // buckets, 0.25 to 0.5 covers 25 to 49.
  const int last = std::clamp(static_cast<int>(std::ceil(to * count)) - 1, first, count - 1);
  float lo = low[first], hi = high[first];
  for (int b = first + 1; b <= last; ++b) {
    lo = std::min(lo, low[b]);
    hi = std::max(hi, high[b]);
  }
  return {lo, hi};
}

}  // namespace editor
