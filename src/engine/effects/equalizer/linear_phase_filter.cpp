/*
 * Splits the sound into mid and side, scales the spectrum of half-overlapping frames by the
 * designs' magnitudes and adds the frames up again. Write feeds both delay lines, whether the
 * filter is in use or only recording, and each full hop AddFrame turns the latest input into
 * output. Changed designs only mark the gains as stale, so these are worked out at most once per
 * transform step.
 */
#include "engine/effects/equalizer/linear_phase_filter.h"

namespace kvnode {
namespace {

/// The power of two whose bins lie nearest to 47 Hz apart.
int FrameSizeFor(double sampleRate) {
  constexpr double kBinSpacingHz = 46.875;
  // At 48 kHz the quotient is 1024 and its logarithm 10, so a frame has 1024 samples. The clamp
  // keeps frames between 256 and 4096.
  return 1 << std::clamp(static_cast<int>(std::lround(std::log2(sampleRate / kBinSpacingHz))), 8, 12);
}

}  // namespace

void LinearPhaseFilter::Prepare(double sampleRate) {
  size_ = FrameSizeFor(sampleRate);
  fft_ = Fft(size_);
  frame_.resize(size_);
  bins_.resize(fft_.BinCount());

  // The root of a Hann window: applied before and after the transform, half-overlapping frames add up to one.
  window_.resize(size_);
  for (int i = 0; i < size_; ++i) window_[i] = static_cast<float>(std::sin(std::numbers::pi * i / size_));
  binWarps_.resize(fft_.BinCount());
  // Bin k lies at k * rate / size_ Hz, so the rate cancels out of the sin² that PowerAt takes.
  for (int bin = 0; bin < fft_.BinCount(); ++bin)
    binWarps_[bin] = std::pow(std::sin(std::numbers::pi * bin / size_), 2);

  for (Path* path : {&mid_, &side_}) {
    // Enough for Prime, whose older frame begins size_ + Hop() - 1 samples back.
    path->input.Prepare(size_ + Hop());
    path->gains.resize(fft_.BinCount());
    path->output.resize(size_);
  }
  Reset();
}

void LinearPhaseFilter::Reset() {
  for (Path* path : {&mid_, &side_}) {
    path->input.Reset();
    std::ranges::fill(path->output, 0.0f);
  }
  recorded_ = hopPosition_ = 0;
  gainsAreStale_ = true;
}

void LinearPhaseFilter::Write(float left, float right) {
  mid_.input.Write(0.5f * (left + right));
  side_.input.Write(0.5f * (left - right));
  if (!CanPrime()) ++recorded_;
}

void LinearPhaseFilter::Record(StereoSpan audio) {
  for (int i = 0; i < audio.frames; ++i) Write(audio.left[i], audio.right[i]);
}

void LinearPhaseFilter::Prime(Designs designs) {
  // The older frame goes first, since each call moves the output on by a hop. After the second,
  // the first half holds the sum of both frames and nothing is left of earlier output.
  AddFrame(designs, Hop());
  AddFrame(designs, 0);
  hopPosition_ = 0;
}

void LinearPhaseFilter::Process(Designs designs, StereoSpan audio) {
  for (int i = 0; i < audio.frames; ++i) {
    Write(audio.left[i], audio.right[i]);
    audio.left[i] = mid_.output[hopPosition_] + side_.output[hopPosition_];
    audio.right[i] = mid_.output[hopPosition_] - side_.output[hopPosition_];
    if (++hopPosition_ < Hop()) continue;
    hopPosition_ = 0;
    // The frame's oldest sample is size_ - 1 old here and comes out after the next Write, hence a
    // latency of size_.
    AddFrame(designs, 0);
  }
}

void LinearPhaseFilter::ReadAlignedInput(StereoSpan audio) const {
  for (int i = 0; i < audio.frames; ++i) {
    const int age = size_ + audio.frames - 1 - i;
    audio.left[i] = mid_.input.Read(age) + side_.input.Read(age);
    audio.right[i] = mid_.input.Read(age) - side_.input.Read(age);
  }
}

void LinearPhaseFilter::UpdateGains(Designs designs) {
  for (int bin = 0; bin < fft_.BinCount(); ++bin) {
    double midPower = 1, sidePower = 1;
    for (const EqDesign* design : designs) {
      const double power = design->PowerAt(binWarps_[bin]);
      // Stereo designs count for both paths. A Mid design with a power of 4 gives the mid a gain
      // of 2 and leaves the side at 1.
      if (design->routing != EqRouting::Side) midPower *= power;
      if (design->routing != EqRouting::Mid) sidePower *= power;
    }
    mid_.gains[bin] = static_cast<float>(std::sqrt(midPower));
    side_.gains[bin] = static_cast<float>(std::sqrt(sidePower));
  }
  gainsAreStale_ = false;
}

/// Moves the output on by one hop and adds the frame whose newest sample is `age` samples old.
void LinearPhaseFilter::AddFrame(Designs designs, int age) {
  if (gainsAreStale_) UpdateGains(designs);
  for (Path* path : {&mid_, &side_}) {
    for (int i = 0; i < size_; ++i) frame_[i] = path->input.Read(age + size_ - 1 - i) * window_[i];
    fft_.Forward(frame_.data(), bins_.data());
    for (int bin = 0; bin < fft_.BinCount(); ++bin) bins_[bin] *= path->gains[bin];
    fft_.Inverse(bins_.data(), frame_.data(), 1 / static_cast<float>(size_));
    // Counting upwards reads each sample of the old second half before it is overwritten.
    for (int i = 0; i < size_; ++i)
      path->output[i] = frame_[i] * window_[i] + (i < Hop() ? path->output[i + Hop()] : 0);
  }
}

}  // namespace kvnode
