#include "engine/sampler/voice/time_stretch.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr int kWindowAt48k = 8192, kShortestWindow = 256;
/// A grain of a streamed sample must fit into its ring.
constexpr float kLongestStreamedGrainFrames = 98304;
/// Uneven hops keep the grains from combing at one pitch.
constexpr float kHopJitter = 0.15f;

}  // namespace

std::vector<float> MakeStretchWindow(double sampleRate) {
  // A rate that is not known yet gets the window of 48 kHz, not the shortest.
  const double rate = sampleRate > 0 ? sampleRate : 48000;
  std::vector<float> window(std::max<long>(kShortestWindow, std::lround(rate / 48000 * kWindowAt48k)));
  const auto last = static_cast<float>(window.size() - 1);
  for (std::size_t i = 0; i < window.size(); ++i) window[i] = 0.5f * (1 - std::cos(kTwoPi * i / last));
  return window;
}

int TimeStretch::Render(const Settings& settings, SampleReader& reader, Playhead& source, StereoSpan audio) {
  if (!running_) {
    // Half a grain from the window's peak, so that the sound does not begin with a swell.
    grains_ = {MakeGrain(settings, reader.IsStreamed(), source), Grain()};
    grains_[0].age = grains_[0].length / 2;
    untilHop_ = 0;
    running_ = true;
  }
  int endedAt = -1;
  for (int i = 0; i < audio.frames; ++i) {
    if (untilHop_ == 0 && Hop(settings, reader.IsStreamed(), source) && endedAt < 0) endedAt = i;
    --untilHop_;
    const SampleFrame first = Next(settings, reader, 0), second = Next(settings, reader, 1);
    audio.left[i] = first.left + second.left;
    audio.right[i] = first.right + second.right;
  }
  return endedAt;
}

void TimeStretch::AddHeads(StreamFeed::Heads& heads) const {
  for (const Grain& grain : grains_)
    if (running_ && grain.age < grain.length) heads.Add(grain.head);
}

TimeStretch::Grain TimeStretch::MakeGrain(const Settings& settings, bool streamed, const Playhead& source) const {
  const int window = static_cast<int>(settings.window.size());
  const int fitting =
      std::max(kShortestWindow, static_cast<int>(kLongestStreamedGrainFrames / Max(settings.increment, 1)));
  const int length = (streamed ? std::min(window, fitting) : window) / 2 * 2;
  return {source, settings.increment, 0, length, static_cast<float>(window) / static_cast<float>(length)};
}

// True when the grain that starts now is the first with nothing left to play.
bool TimeStretch::Hop(const Settings& settings, bool streamed, Playhead& source) {
  const PlayRegion& region = settings.region;
  Grain& grain = *std::ranges::min_element(grains_, {}, [](const Grain& g) { return g.length - g.age; });
  grain = MakeGrain(settings, streamed, source);
  untilHop_ = grain.length / 2;
  if (!region.Loops() && region.Passes(source)) return true;

  const float jitter = static_cast<float>((random_.Next() >> 8) & 0xFFFF) / 32767.5f - 1;
  const double distance = (1 + kHopJitter * jitter) * settings.increment * untilHop_ / settings.stretch;
  if (region.Loops()) {
    source = region.After(source, distance);
  } else {
    source.position = std::clamp(source.position + source.direction * distance, region.start - 1, region.end);
  }
  return false;
}

SampleFrame TimeStretch::Next(const Settings& settings, SampleReader& reader, int index) {
  Grain& grain = grains_[index];
  if (grain.age >= grain.length) return {};
  if (settings.region.Passes(grain.head)) {
    if (!settings.region.Loops()) {
      grain.age = grain.length;
      return {};
    }
    grain.head = settings.region.After(grain.head, 0);
  }
  const auto point = static_cast<std::size_t>(static_cast<float>(grain.age++) * grain.windowStep);
  const float weight = settings.window[std::min(point, settings.window.size() - 1)];
  const SampleFrame frame = reader.Read(index, grain.head.position);
  grain.head.position += grain.head.direction * grain.increment;
  return {frame.left * weight, frame.right * weight};
}

}  // namespace kvnode
