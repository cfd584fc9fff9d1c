/*
 * Turns loaded samples into what an oscillator plays and draws: each buffer is repaired, then
 * yields a chain of half-rate copies and a normalized overview. The levels hold bare pointers into
 * samples_ and halvedChannels_, so a sample's frames must not be reallocated once its source is
 * built. The constructor therefore cuts the list and repairs a buffer before it derives anything
 * from it.
 */
#include "model/osc_sample_set.h"

#include <atomic>
#include <utility>

#include "dsp/decimate.h"
#include "dsp/scalar.h"

namespace {

constexpr int kSampleLevels = 6;
// A level of 16 frames is still halved to 8, while one of 15 ends the chain.
constexpr int kShortestLevelToHalve = 16;
// The floor of the divisor, so that a silent sample gives 0 / 1e-6 and not 0 / 0.
constexpr float kQuietestOverview = 1e-6f;

// Counts up before returning, so the first serial is 1. The counter is atomic because sets may be
// built on several threads at once.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void MakeUsable(SampleBuffer& sample) {
  if (sample.right.size() != sample.left.size()) sample.right.clear();
  if (!(sample.sampleRate > 0) || !std::isfinite(sample.sampleRate)) sample.sampleRate = SampleBuffer().sampleRate;
  std::ranges::transform(sample.left, sample.left.begin(), kvnode::FiniteOrZero<float>);
  std::ranges::transform(sample.right, sample.right.begin(), kvnode::FiniteOrZero<float>);
}

OscSampleSet::Overview RenderOverview(std::span<const float> frames) {
  OscSampleSet::Overview overview{};
  if (frames.empty()) return overview;
  float peak = kQuietestOverview;
  for (std::size_t point = 0; point < overview.size(); ++point) {
    // With 1000 frames, point 1 covers frames 1 and 2 (1000 / 512 = 1 up to 2000 / 512 = 3). With
    // fewer frames than points a stretch would come out empty, so it is widened to one frame and
    // neighbouring points repeat it.
    const std::size_t begin = point * frames.size() / overview.size();
    const std::size_t end = std::max(begin + 1, (point + 1) * frames.size() / overview.size());
    overview[point] = std::ranges::max(frames.subspan(begin, end - begin), {}, kvnode::Abs);
    peak = std::max(peak, kvnode::Abs(overview[point]));
  }
  for (float& value : overview) value /= peak;
  return overview;
}

}  // namespace

OscSampleSet::OscSampleSet(std::vector<SampleBuffer> samples, std::vector<std::string> files, std::string name)
    : samples_(std::move(samples)), files_(std::move(files)), name_(std::move(name)), serial_(NextSerial()) {
  if (Count() > kMaxSamples) samples_.resize(kMaxSamples);
  for (SampleBuffer& sample : samples_) {
    MakeUsable(sample);
    sources_.push_back(BuildSource(sample));
    overviews_.push_back(RenderOverview(sample.left));
  }
}

int OscSampleSet::IndexAt(float position) const {
  // The added half makes the cast round to the nearest: among 4 samples, 0.5 gives 1.5 + 0.5 = 2.
  // An empty set gives 0 too, which is no valid index there.
  return static_cast<int>(kvnode::Clamp01(position) * static_cast<float>(std::max(Count() - 1, 0)) + 0.5f);
}

TableSampleSource OscSampleSet::BuildSource(const SampleBuffer& sample) {
  TableSampleSource source{.levels = {}, .sampleRate = sample.sampleRate, .rootNote = sample.rootNote};
  source.levels.Add({sample.left.data(), sample.IsStereo() ? sample.right.data() : nullptr, sample.FrameCount()});
  // The full-rate level counts as one of the six. A sample of 20 frames stops after two levels, 20
  // and 10.
  while (source.levels.size() < kSampleLevels && source.levels.back().frames >= kShortestLevelToHalve) {
    const SampleLevel& above = source.levels.back();
    source.levels.Add({.left = KeepHalved(above.left, above.frames),
                       .right = above.right ? KeepHalved(above.right, above.frames) : nullptr,
                       .frames = (above.frames + 1) / 2,
                       .shift = above.shift + 1});
  }
  return source;
}

const float* OscSampleSet::KeepHalved(const float* channel, int frames) {
  // When the outer vector grows it moves the inner ones, whose frames stay where they are, so
  // pointers handed out earlier remain valid.
  return halvedChannels_.emplace_back(kvnode::DecimateByTwo({channel, static_cast<std::size_t>(frames)})).data();
}
