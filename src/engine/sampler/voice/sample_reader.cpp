#include "engine/sampler/voice/sample_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#include "dsp/float8.h"
#include "model/sampler/sample_decimation.h"

namespace kvnode {
namespace {

constexpr int kSincRows = 1024, kSincTaps = 8;
using SincRows = std::array<std::array<float, kSincTaps>, kSincRows>;

/// A level is read at up to this many frames a sample. The margins keep a wavering pitch on one level.
constexpr float kLevelSpeed = 1.5f, kLevelUpSpeed = 1.59f, kLevelDownSpeed = 1.4150944f;

double Sinc(double x) { return std::abs(x) < 1e-6 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

/// Lanczos kernels of four lobes, each with unit gain.
const SincRows& SincTable() {
  static const SincRows table = [] {
    SincRows rows;
    for (int row = 0; row < kSincRows; ++row) {
      for (int tap = 0; tap < kSincTaps; ++tap) {
        const double distance = tap - 3 - static_cast<double>(row) / kSincRows;
        rows[row][tap] = static_cast<float>(Sinc(distance) * Sinc(distance / 4));
      }
      const float sum = std::accumulate(rows[row].begin(), rows[row].end(), 0.f);
      for (float& weight : rows[row]) weight /= sum;
    }
    return rows;
  }();
  return table;
}

/// The cubic between each lane's second and third tap: each lane's four taps are loaded at once and transposed, which
/// is much faster than gathering them.
[[gnu::always_inline]] inline Float8 CubicAt(const float* frames, const std::uint32_t* offsets, Float8 t) {
  const Taps8 taps = LoadTaps([&](int lane) { return frames + offsets[lane] - 1; });
  return CubicRead<Float8>(taps.a, taps.b, taps.c, taps.d, t);
}

/// One channel of a streamed sample, at any level.
struct StreamedLevels {
  StreamRing& ring;
  std::int64_t frameCount;
  int channel;

  /// Frames beyond the level's ends repeat its edges, as in the copies that are made in advance.
  bool Make(int level, std::int64_t first, std::span<float> frames, std::span<float> scratch) const {
    const std::int64_t from = std::max<std::int64_t>(first, 0);
    const std::int64_t to = std::min(first + std::ssize(frames), frameCount >> level);
    const std::span<float> inside = frames.subspan(from - first, to - from);
    const bool complete = level == 0 ? ring.ReadFrames(channel, from, inside) : Decimate(level, from, inside, scratch);
    std::fill(frames.data(), inside.data(), inside.front());
    std::fill(inside.data() + inside.size(), frames.data() + frames.size(), inside.back());
    return complete;
  }

  bool Decimate(int level, std::int64_t first, std::span<float> frames, std::span<float> scratch) const {
    const std::span<float> source = scratch.first(2 * (frames.size() + kDecimationReach) - 1);
    const bool complete = Make(level - 1, 2 * first - kDecimationReach, source, scratch.subspan(source.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = DecimatedFrame(&source[2 * i + kDecimationReach]);
    return complete;
  }
};

}  // namespace

SampleReader::SampleReader(StreamRing& ring) : ring_(ring) {
  SincTable();  // Built here, off the audio thread.
}

void SampleReader::Start(const Zone& zone, bool sinc) {
  streamed_ = zone.IsStreamed();
  block_ = zone.sample.get();
  frameCount_ = zone.FrameCount();
  stereo_ = streamed_ ? zone.streamSample->ChannelCount() > 1 : block_->IsStereo();
  levelCount_ = streamed_ ? SampleBlock::LevelCountFor(frameCount_) : block_->LevelCount();
  sinc_ = sinc;
  level_ = -1;
  ring_.Start(streamed_ ? zone.streamSample.get() : nullptr);
}

void SampleReader::BeginChunk(float increment) {
  // The level follows the speed alone, and a sample in memory has no window that could fill in.
  const auto bits = std::bit_cast<std::uint32_t>(increment);
  if (!streamed_ && level_ >= 0 && bits == levelIncrement_) return;
  levelIncrement_ = bits;
  int level = 0;
  for (float speed = increment; speed >= kLevelSpeed && level + 1 < levelCount_; speed /= 2) ++level;
  const double speedNow = increment * levelScale_;
  if (level_ < 0 || (level > level_ && speedNow >= kLevelUpSpeed) || (level < level_ && speedNow < kLevelDownSpeed))
    SetLevel(level);

  // What was missing may have arrived.
  for (Window& window : windows_)
    if (!window.complete) window.end = window.first;
}

void SampleReader::SetLevel(int level) {
  level_ = level;
  levelScale_ = std::ldexp(1.0, -level);
  for (Window& window : windows_) {
    window.left = streamed_ ? window.streamed[0].data() : block_->Left(level).data();
    window.right = streamed_ ? window.streamed[stereo_].data() : block_->Right(level).data();
    window.first = 0;
    window.end = streamed_ ? 0 : frameCount_ >> level;
    window.complete = true;
  }
}

void SampleReader::ReadRun(int cursor, std::span<const double> positions, StereoSpan out) {
  const int count = static_cast<int>(positions.size());
  int start = 0;
  while (!sinc_ && start + kLanes <= count) {
    // A frame-by-frame read may move the window, so each stretch of eights takes it anew.
    const Window& window = windows_[cursor];
    start += stereo_ ? ReadEights<true>(window, positions.subspan(start), out.left + start, out.right + start)
                     : ReadEights<false>(window, positions.subspan(start), out.left + start, out.right + start);
    if (start + kLanes > count) break;
    ReadFrames(cursor, positions, out, start, start + kLanes);
    start += kLanes;
  }
  ReadFrames(cursor, positions, out, start, count);
}

void SampleReader::ReadFrames(int cursor, std::span<const double> positions, StereoSpan out, int from, int to) {
  for (int i = from; i < to; ++i) {
    const SampleFrame frame = Read(cursor, positions[i]);
    out.left[i] = frame.left;
    out.right[i] = frame.right;
  }
}

// Reads eight places at a time until the taps of one of them lie beyond the window, and returns how many it read.
// Whole frames and fractions come out as the scalar read makes them: truncated, then the rest rounded to a float.
template <bool kStereo>
int SampleReader::ReadEights(const Window& window, std::span<const double> positions, float* left, float* right) const {
  if (window.end - window.first > std::numeric_limits<std::int32_t>::max()) return 0;
  const __m256d scale = _mm256_set1_pd(levelScale_), first = _mm256_set1_pd(static_cast<double>(window.first));
  const __m256d lowest = _mm256_set1_pd(static_cast<double>(window.first + kTapsBefore));
  const __m256d beyond = _mm256_set1_pd(static_cast<double>(window.end - kTapsAfter));
  const float *const leftFrames = window.left, *const rightFrames = window.right;
  const int count = static_cast<int>(positions.size());
  int done = 0;
  for (; done + kLanes <= count; done += kLanes) {
    const __m256d scaledLow = _mm256_mul_pd(_mm256_loadu_pd(&positions[done]), scale);
    const __m256d scaledHigh = _mm256_mul_pd(_mm256_loadu_pd(&positions[done + 4]), scale);
    const __m256d wholeLow = _mm256_round_pd(scaledLow, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d wholeHigh = _mm256_round_pd(scaledHigh, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d outside = _mm256_or_pd(
        _mm256_or_pd(_mm256_cmp_pd(wholeLow, lowest, _CMP_NGE_UQ), _mm256_cmp_pd(wholeLow, beyond, _CMP_NLT_UQ)),
        _mm256_or_pd(_mm256_cmp_pd(wholeHigh, lowest, _CMP_NGE_UQ), _mm256_cmp_pd(wholeHigh, beyond, _CMP_NLT_UQ)));
    if (_mm256_movemask_pd(outside) != 0) break;
    // The offsets lie within the window, so none is negative, and taking them unsigned spares their sign extension.
    alignas(32) std::uint32_t offsets[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(offsets), _mm256_cvtpd_epi32(_mm256_sub_pd(wholeLow, first)));
    _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 4), _mm256_cvtpd_epi32(_mm256_sub_pd(wholeHigh, first)));
    const Float8 t = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_sub_pd(scaledHigh, wholeHigh)),
                                     _mm256_cvtpd_ps(_mm256_sub_pd(scaledLow, wholeLow)));
    const Float8 firstChannel = CubicAt(leftFrames, offsets, t);
    firstChannel.Store(left + done);
    (kStereo ? CubicAt(rightFrames, offsets, t) : firstChannel).Store(right + done);
  }
  return done;
}

SampleFrame SampleReader::InterpolateSinc(const float* left, const float* right, float t) const {
  const auto& weights = SincTable()[std::min(static_cast<int>(t * kSincRows), kSincRows - 1)];
  const auto weigh = [&](const float* frames) {
    return std::inner_product(weights.begin(), weights.end(), frames - kTapsBefore, 0.f);
  };
  const float first = weigh(left);
  return {first, stereo_ ? weigh(right) : first};
}

SampleFrame SampleReader::ReadNearEdge(int cursor, double scaled) {
  const std::int64_t count = frameCount_ >> level_, last = count - 1;
  if (count < (sinc_ ? kTaps : 4)) return {};
  scaled = std::clamp(scaled, 0.0, static_cast<double>(last));
  const std::int64_t index = std::min(static_cast<std::int64_t>(scaled), last - 1);

  Window& window = windows_[cursor];
  const bool covered =
      std::max<std::int64_t>(index - kTapsBefore, 0) >= window.first && std::min(index + kTapsAfter, last) < window.end;
  if (!covered) MoveWindow(window, index);

  // The sinc repeats the edge frames; the cubic mirrors the sample at them.
  std::array<float, kTaps> left, right;
  for (int tap = 0; tap < kTaps; ++tap) {
    std::int64_t frame = index + tap - kTapsBefore;
    if (!sinc_ && frame == -1) frame = 1;
    if (!sinc_ && frame == count) frame = last - 1;
    frame = std::clamp<std::int64_t>(frame, 0, last) - window.first;
    left[tap] = window.left[frame];
    right[tap] = window.right[frame];
  }
  return Interpolate(&left[kTapsBefore], &right[kTapsBefore], static_cast<float>(scaled - index));
}

void SampleReader::MoveWindow(Window& window, std::int64_t index) {
  // Each level below the window's needs twice the frames of the one above, and the filter's reach.
  constexpr int kScratchFrames = (kWindowFrames + 2 * kDecimationReach) << SampleBlock::kMaxLevels;
  std::array<float, kScratchFrames> scratch;

  const bool backwards = index < window.first + kTapsBefore;
  const std::int64_t count = frameCount_ >> level_;
  window.first = std::max<std::int64_t>(backwards ? index + kTaps - kWindowFrames : index - kTaps, 0);
  window.end = std::min(window.first + kWindowFrames, count);
  window.complete = true;
  for (int channel = 0; channel < (stereo_ ? 2 : 1); ++channel) {
    const std::span<float> frames = std::span(window.streamed[channel]).first(window.end - window.first);
    window.complete &= StreamedLevels{ring_, frameCount_, channel}.Make(level_, window.first, frames, scratch);
  }
}

}  // namespace kvnode
