#include "model/noise_sample.h"

#include <utility>

#include "dsp/decimate.h"
#include "dsp/scalar.h"

namespace {

constexpr double kUsualRate = 48000;
constexpr std::size_t kShortestLevelToHalve = 128;

}  // namespace

NoiseSampleBuf::NoiseSampleBuf(std::vector<float> left, std::vector<float> right, double sampleRate, std::string name)
    : sampleRate_(sampleRate > 0 && std::isfinite(sampleRate) ? sampleRate : kUsualRate), name_(std::move(name)) {
  for (auto* channel : {&left, &right}) {
    for (float& frame : *channel) frame = kvnode::FiniteOrZero(frame);
  }
  const bool stereo = right.size() == left.size() && right != left;
  levels_.push_back({std::move(left), stereo ? std::move(right) : std::vector<float>()});
  if (FrameCount() > 0) BuildDecimations();
}

void NoiseSampleBuf::BuildDecimations() {
  do {
    levels_.push_back({kvnode::DecimateByTwo(levels_.back().left), kvnode::DecimateByTwo(levels_.back().right)});
  } while (LevelCount() < kMaxLevels && levels_.back().left.size() >= kShortestLevelToHalve);
}
