/*
 * Prepares a noise sample for playback: the constructor cleans the frames, settles mono or stereo,
 * and then derives a chain of half-rate copies, each from the one before.
 */
#include "model/noise_sample.h"

#include <utility>

#include "dsp/scalar.h"
#include "model/sampler/sample_decimation.h"

namespace {

constexpr double kUsualRate = 48000;
constexpr std::size_t kShortestLevelToHalve = 128;

/// The sampler's half-band filter, keeping the last frame of an odd count: ceil(n / 2) frames, at least one.
std::vector<float> Halved(const std::vector<float>& frames) {
  if (frames.size() % 2 == 0) return kvnode::DecimateHalfBand(frames);
  std::vector<float> even = frames;
  even.push_back(frames.back());
  return kvnode::DecimateHalfBand(even);
}

}  // namespace

NoiseSampleBuf::NoiseSampleBuf(std::vector<float> left, std::vector<float> right, double sampleRate, std::string name)
    : sampleRate_(sampleRate > 0 && std::isfinite(sampleRate) ? sampleRate : kUsualRate), name_(std::move(name)) {
  // This comes before the stereo comparison because NaN differs even from itself, which would make
  // two equal channels look like stereo.
  for (auto* channel : {&left, &right}) {
    for (float& frame : *channel) frame = kvnode::FiniteOrZero(frame);
  }
  const bool stereo = right.size() == left.size() && right != left;
  levels_.push_back({std::move(left), stereo ? std::move(right) : std::vector<float>()});
  if (FrameCount() > 0) BuildDecimations();
}

void NoiseSampleBuf::BuildDecimations() {
  do {
    const Level& above = levels_.back();
    // The new level is complete before push_back may reallocate and invalidate `above`. A sample
    // of 1000 frames gets levels of 500, 250 and 125, then stops below 128.
    levels_.push_back({Halved(above.left), above.right.empty() ? std::vector<float>() : Halved(above.right)});
  } while (LevelCount() < kMaxLevels && levels_.back().left.size() >= kShortestLevelToHalve);
}
