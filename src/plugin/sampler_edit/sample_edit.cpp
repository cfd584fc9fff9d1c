#include "plugin/sampler_edit/sample_edit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// Cut holds both the removed range and the remainder to this length.
constexpr int kShortestSample = 16;         // frames that an edit must leave, or cut
constexpr float kNormalizedPeak = 0.9661f;  // -0.3 dBFS
constexpr float kSilentPeak = 1e-6f;
constexpr double kFadeSeconds = 0.03;
constexpr float kSilenceLevel = 0.001f;  // -60 dBFS
constexpr double kKeptBeforeSeconds = 0.002, kKeptAfterSeconds = 0.02;
constexpr double kLargestGainDb = 24;
// Zero crossings of the sinc on each side of its centre; Resampled widens this in frames when the
// rate falls.
constexpr int kSincHalfWidth = 16;

using Channel = std::vector<float>;

/// Both channels of a stereo sample, told apart before the first is changed: an edit that changes the length leaves
/// them unequal until the second follows.
template <class Change>
void ForEachChannel(EditedSample& sample, Change change) {
  const bool stereo = sample.IsStereo();
  change(sample.left);
  if (stereo) change(sample.right);
}

// Keeps the frames from `first` up to but not including `end`; both must lie within the sample.
// Stereo is asked first because the shortened left channel would no longer match the right.
void Keep(EditedSample& sample, std::int64_t first, std::int64_t end) {
  const bool stereo = sample.IsStereo();
  sample.left = Channel(sample.left.begin() + first, sample.left.begin() + end);
  if (stereo) sample.right = Channel(sample.right.begin() + first, sample.right.begin() + end);
}

/// A marker that is not a number counts as the start.
std::int64_t FrameAt(std::int64_t frames, double fraction) {
  // The result runs from 0 to `frames` inclusive, so it can serve as an exclusive end or as the
  // place of an insertion. Infinity also counts as the start. With 1000 frames, 0.25 gives 250.
  return RoundFrames(static_cast<double>(frames) * (std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0));
}

// Both channels share one peak and one factor, which keeps the stereo balance: a peak of 0.5 gives
// a factor of 1.9322. Near silence stays as it is, since the division would blow up noise or
// divide by zero.
void Normalize(EditedSample& sample) {
  float peak = 0;
  ForEachChannel(sample, [&](Channel& channel) {
    for (const float x : channel) peak = std::max(peak, std::abs(x));
  });
  if (peak <= kSilentPeak) return;
  const float factor = kNormalizedPeak / peak;
  ForEachChannel(sample, [&](Channel& channel) {
    for (float& x : channel) x *= factor;
  });
}

// Each channel loses its own mean, as the offsets may differ. The sum is kept in double so that
// long samples do not lose precision.
void RemoveDcOffset(EditedSample& sample) {
  ForEachChannel(sample, [](Channel& channel) {
    if (channel.empty()) return;
    const double mean = std::accumulate(channel.begin(), channel.end(), 0.0) / static_cast<double>(channel.size());
    for (float& x : channel) x = static_cast<float>(x - mean);
  });
}

void Fade(EditedSample& sample, bool in) {
  const std::int64_t n = sample.Frames();
  // At 44100 Hz the fade takes 1323 frames, but never more than a quarter of the sample: 1000
  // frames get 250. Below 2 frames the ramp's divisor would be 0 or less.
  const std::int64_t m = std::min(RoundFrames(sample.sampleRate * kFadeSeconds), n / 4);
  if (m < 2) return;
  ForEachChannel(sample, [&](Channel& channel) {
    for (std::int64_t j = 0; j < m; ++j) {
      const float factor = static_cast<float>(j) / static_cast<float>(m - 1);
      // The outermost frame gets 0 and the innermost of the ramp gets 1; a fade-out counts back
      // from the last frame.
      channel[in ? j : n - 1 - j] *= factor;
    }
  });
}

// 6 dB multiplies by about 1.995. The gain is held to 24 dB either way, but the frames are not, so
// they can pass full scale.
void Gain(EditedSample& sample, double db) {
  const auto factor = static_cast<float>(std::pow(10.0, std::clamp(db, -kLargestGainDb, kLargestGainDb) / 20));
  ForEachChannel(sample, [&](Channel& channel) {
    for (float& x : channel) x *= factor;
  });
}

// The markers may come in either order. A range that is too short or covers everything leaves the
// sample as it was, and EditSample still returns it.
void Trim(EditedSample& sample, double a, double b) {
  const std::int64_t n = sample.Frames();
  std::int64_t s = FrameAt(n, a), e = FrameAt(n, b);
  if (e < s) std::swap(s, e);
  if (e - s < kShortestSample || (s == 0 && e >= n)) return;
  Keep(sample, s, e);
}

// The louder channel decides, so a frame is silent only when both channels are.
float LevelAt(const EditedSample& sample, std::int64_t i) {
  const float left = std::abs(sample.left[i]);
  return sample.IsStereo() ? std::max(left, std::abs(sample.right[i])) : left;
}

std::optional<SampleEditResult> TrimSilence(EditedSample sample, SampleMarkers recorded) {
  const std::int64_t n = sample.Frames();
  std::int64_t first = 0;
  while (first < n && LevelAt(sample, first) <= kSilenceLevel) ++first;
  // Nothing rises above the silence level. Past this check, `first` is a loud frame, which is
  // where the backward search stops at the latest.
  if (first == n) return std::nullopt;
  std::int64_t last = n - 1;
  while (last > first && LevelAt(sample, last) <= kSilenceLevel) --last;
  const std::int64_t pre = RoundFrames(sample.sampleRate * kKeptBeforeSeconds);
  const std::int64_t post = RoundFrames(sample.sampleRate * kKeptAfterSeconds);
  // Some silence stays around the sound, 88 frames before and 882 after at 44100 Hz. With sound
  // from 1000 to 20000 in 30000 frames, 912 up to 20883 is kept.
  const std::int64_t start = first <= pre ? 0 : first - pre;
  const std::int64_t end = std::min(last + post + 1, n);
  if ((start == 0 && end == n) || end - start < kShortestSample) return std::nullopt;
  Keep(sample, start, end);
  // Keeps a marker on the same frame: in that example 0.5 is frame 15000, which becomes 14088 of
  // 19971, about 0.705. Markers in the removed silence go to the nearer end.
  const auto follow = [&](double marker) {
    return std::clamp((static_cast<double>(n) * marker - static_cast<double>(start)) / static_cast<double>(end - start),
                      0.0, 1.0);
  };
  return SampleEditResult{std::move(sample), SampleMarkers{follow(recorded.start), follow(recorded.end)}};
}

std::optional<SampleEditResult> Cut(EditedSample sample, double a, double b) {
  const std::int64_t n = sample.Frames();
  const std::int64_t first = FrameAt(n, a), second = FrameAt(n, b);
  const std::int64_t s = std::min(first, second), e = std::max(first, second);
  if (e - s < kShortestSample || s + n - e < kShortestSample) return std::nullopt;
  ForEachChannel(sample, [&](Channel& channel) { channel.erase(channel.begin() + s, channel.begin() + e); });
  const double length = static_cast<double>(sample.Frames());
  // The start marker goes to the joint: cutting 0.2 to 0.5 out of 1000 frames leaves 700 and puts
  // it at 200/700.
  return SampleEditResult{std::move(sample), SampleMarkers{static_cast<double>(s) / length, 1}};
}

// Inserts the clipboard at the sample's own rate, so its pitch holds. A mono clipboard goes into
// both channels of a stereo sample; a stereo one is averaged for a mono sample.
std::optional<SampleEditResult> Paste(EditedSample sample, double a, const EditedSample& clipboard) {
  if (clipboard.left.size() < 2) return std::nullopt;
  Channel left = Resampled(clipboard.left, clipboard.sampleRate, sample.sampleRate);
  Channel right = clipboard.IsStereo() ? Resampled(clipboard.right, clipboard.sampleRate, sample.sampleRate) : left;
  if (!sample.IsStereo() && clipboard.IsStereo())
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = (left[i] + right[i]) / 2;
  if (left.size() < 2) return std::nullopt;
  const std::int64_t p = FrameAt(sample.Frames(), a);
  const bool stereo = sample.IsStereo();
  sample.left.insert(sample.left.begin() + p, left.begin(), left.end());
  if (stereo) sample.right.insert(sample.right.begin() + p, right.begin(), right.end());
  const double length = static_cast<double>(sample.Frames());
  const auto inserted = static_cast<double>(left.size());
  // The markers enclose what was pasted: 200 frames put in at 500 of 1000 give 500/1200 and
  // 700/1200.
  return SampleEditResult{std::move(sample), SampleMarkers{static_cast<double>(p) / length, (p + inserted) / length}};
}

// The limit at 0 is 1; the formula itself would divide 0 by 0.
double Sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

}  // namespace

std::int64_t RoundFrames(double x) { return static_cast<std::int64_t>(std::round(x)); }

// EditSample returns no markers for TrimToRange, yet undoing it puts the recorded ones back.
bool MovesMarkers(SampleEditKind kind) {
  return kind == SampleEditKind::TrimToRange || kind == SampleEditKind::TrimSilence ||
         kind == SampleEditKind::CutRange || kind == SampleEditKind::PasteAtStart;
}

std::optional<SampleEditResult> EditSample(const EditedSample& sample, const SampleEditRequest& request,
                                           SampleMarkers recorded, const EditedSample& clipboard) {
  if (sample.left.empty()) return std::nullopt;
  switch (request.kind) {
    case SampleEditKind::TrimSilence: return TrimSilence(sample, recorded);
    case SampleEditKind::CutRange: return Cut(sample, request.a, request.b);
    case SampleEditKind::PasteAtStart: return Paste(sample, request.a, clipboard);
    case SampleEditKind::Undo:
    case SampleEditKind::Redo: return std::nullopt;
    default: break;
  }
  SampleEditResult result{sample, std::nullopt};
  EditedSample& edited = result.sample;
  switch (request.kind) {
    case SampleEditKind::Normalize: Normalize(edited); break;
    case SampleEditKind::RemoveDcOffset: RemoveDcOffset(edited); break;
    case SampleEditKind::FadeIn: Fade(edited, true); break;
    case SampleEditKind::FadeOut: Fade(edited, false); break;
    case SampleEditKind::TrimToRange: Trim(edited, request.a, request.b); break;
    case SampleEditKind::Reverse:
      ForEachChannel(edited, [](Channel& channel) { std::ranges::reverse(channel); });
      break;
    // Clamping would let a NaN through, so a gain that is not finite becomes 0 dB.
    case SampleEditKind::Gain: Gain(edited, std::isfinite(request.a) ? request.a : 0); break;
    default: break;
  }
  return result;
}

// A windowed sinc whose cut-off follows the lower of the two rates.
std::vector<float> Resampled(const std::vector<float>& samples, double fromRate, double toRate) {
  // Written as negations so that a NaN rate also returns the samples unchanged.
  if (!(fromRate > 0) || !(toRate > 0) || std::abs(fromRate - toRate) < 1e-9 || samples.empty()) return samples;
  const double ratio = toRate / fromRate;
  const double cutoff = std::min(1.0, ratio);
  // Halving the rate halves the cut-off and widens the reach from 16 to 32 input frames; raising
  // it keeps 16.
  const double reach = kSincHalfWidth / cutoff;
  const auto length = static_cast<std::size_t>(std::max<std::int64_t>(RoundFrames(samples.size() * ratio), 0));
  const auto count = static_cast<std::int64_t>(samples.size());
  std::vector<float> result(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double centre = static_cast<double>(i) / ratio;
    // Frames beyond either end count as silence.
    const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(centre - reach)));
    const auto last = std::min<std::int64_t>(count - 1, static_cast<std::int64_t>(std::floor(centre + reach)));
    double sum = 0;
    for (std::int64_t k = first; k <= last; ++k) {
      const double distance = static_cast<double>(k) - centre;
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * distance / reach);
      // A lower cut-off makes the sinc wider; multiplying by it keeps the level the same.
      sum += samples[k] * cutoff * Sinc(distance * cutoff) * window;
    }
    result[i] = static_cast<float>(sum);
  }
  return result;
}
