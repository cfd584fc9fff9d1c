/*
 * Builds every mip level of a table at once: the constructor first lays the levels out in one
 * buffer, then takes each frame's spectrum and, level by level, weights its bins, transforms it
 * back at the level's own frame size and stores it. StoreFrame finds its place through
 * GetMipLevel, so the level starts and the buffer's size must be set before it runs.
 */
#include "model/wavetable/wavetable.h"

#include <cmath>

#include "model/wavetable/frame_spectrum.h"

namespace {

using BinWeights = std::array<float, kFrameBins>;

BinWeights LevelWeights(int level, const WavetableOptions& options) {
  const HarmonicTaper taper = LevelHarmonicTaper(level, options.harmonicLimit);
  BinWeights weights{};
  for (int harmonic = 1; harmonic <= taper.last; ++harmonic) weights[harmonic] = taper.Weight(harmonic);
  // The loop above starts at harmonic 1, so the option alone decides bin 0. The last bin is
  // overwritten whatever the taper gave it, and only level 0 keeps it.
  weights.front() = options.keepDc ? 1 : 0;
  weights.back() = level == 0 ? 1 : 0;
  return weights;
}

void ApplyWeights(const FrameSpectrumBins& source, const BinWeights& weights, FrameSpectrumBins& target) {
  for (int bin = 0; bin < kFrameBins; ++bin) {
    target.re[bin] = source.re[bin] * weights[bin];
    target.im[bin] = source.im[bin] * weights[bin];
  }
}

}  // namespace

Wavetable::Wavetable(std::span<const float> frames, const WavetableOptions& options)
    : options_(options), frameCount_(static_cast<int>(frames.size() / kWaveFrameSize)) {
  if (frameCount_ == 0) return;

  std::vector<BinWeights> weights;
  size_t size = 0;
  for (int level = 0; level < kMipLevels; ++level) {
    weights.push_back(LevelWeights(level, options));
    // The extra 1 leaves room for the guard sample before the level's first frame.
    levelStart_[level] = size + 1;
    size += static_cast<size_t>(frameCount_) * (MipLevelFrameSize(level) + MipLevelView::kGuardSamples);
  }
  samples_.resize(size);

  FrameTransform transform;
  FrameSpectrumBins spectrum, limited;
  std::vector<float> cycle(kWaveFrameSize);
  for (int frame = 0; frame < frameCount_; ++frame) {
    const float* source = frames.data() + static_cast<size_t>(frame) * kWaveFrameSize;
    transform.FrameSpectrum(source, spectrum);
    for (int level = 0; level < kMipLevels; ++level) {
      ApplyWeights(spectrum, weights[level], limited);
      transform.InverseFrameSpectrum(limited, cycle.data(), MipLevelFrameSize(level));
      // A raw level 0 takes the source itself, past both the harmonic limit and the removal of DC.
      StoreFrame(level, frame, level == 0 && options.rawLevel0 ? source : cycle.data());
    }
  }
}

void Wavetable::StoreFrame(int level, int frame, const float* cycle) {
  const MipLevelView view = GetMipLevel(level);
  float* target = samples_.data() + (view.Frame(frame) - samples_.data());
  for (int i = 0; i < view.frameSize; ++i) target[i] = std::isfinite(cycle[i]) ? cycle[i] : 0;
  FillGuardSamples(target, view.frameSize);
}

std::vector<float> Wavetable::CopyFrames() const {
  const MipLevelView view = GetMipLevel(0);
  std::vector<float> frames;
  frames.reserve(static_cast<size_t>(frameCount_) * kWaveFrameSize);
  // The frames lie a stride apart, guards between them, so they cannot be copied as one block.
  for (int frame = 0; frame < frameCount_; ++frame)
    frames.insert(frames.end(), view.Frame(frame), view.Frame(frame) + kWaveFrameSize);
  return frames;
}

void FillGuardSamples(float* frame, int frameSize) {
  frame[-1] = frame[frameSize - 1];
  std::copy_n(frame, MipLevelView::kGuardSamples - 1, frame + frameSize);
}
