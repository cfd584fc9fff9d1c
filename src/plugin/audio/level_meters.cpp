/*
 * Gathers levels on the audio thread and turns them into meter readings for the display. `Feed`
 * raises the peaks and adds up squares and products; `TakeFrame` swaps these sums for 0 and
 * derives RMS and correlation. The analysis peaks are held apart, so taking one set does not reset
 * the other.
 */
#include "plugin/audio/level_meters.h"

#include "dsp/scalar.h"

namespace {

/// Below this mean power the correlation would be that of the rounding noise.
constexpr double kLeastPowerForCorrelation = 1e-9;

float FinitePeak(const float* samples, int frames) {
  float peak = 0;
  for (int i = 0; i < frames; ++i) peak = kvnode::Max(peak, std::fabs(kvnode::FiniteOrZero(samples[i])));
  return peak;
}

}  // namespace

void PeakHold::Raise(StereoPeak peak) {
  if (peak.left > left_) left_ = peak.left;
  if (peak.right > right_) right_ = peak.right;
}

void InputMeter::Feed(const float* left, const float* right, int frames) {
  if (active) peaks.Raise({FinitePeak(left, frames), FinitePeak(right, frames)});
}

void OutputMeter::Feed(kvnode::StereoSpan audio) {
  const StereoPeak peak = {FinitePeak(audio.left, audio.frames), FinitePeak(audio.right, audio.frames)};
  peaks_.Raise(peak);
  analysisPeaks_.Raise(peak);

  // Summed per block in locals, so the shared sums are touched once a block. Unlike the peaks,
  // these take samples unfiltered and need finite input.
  double leftSquared = 0, rightSquared = 0, product = 0;
  for (int i = 0; i < audio.frames; ++i) {
    const double left = audio.left[i], right = audio.right[i];
    leftSquared += left * left;
    rightSquared += right * right;
    product += left * right;
  }
  sumLeftSquared_.Add(leftSquared);
  sumRightSquared_.Add(rightSquared);
  sumProduct_.Add(product);
  frames_.Add(audio.frames);
}

KVMeterFrame OutputMeter::TakeFrame() {
  const StereoPeak peak = peaks_.Take();
  const double leftSquared = sumLeftSquared_.Exchange(0), rightSquared = sumRightSquared_.Exchange(0);
  const double product = sumProduct_.Exchange(0), frames = frames_.Exchange(0);

  KVMeterFrame frame = {.peakL = peak.left, .peakR = peak.right};
  // Nothing has been fed since the last frame, and the divisions below need a count.
  if (frames == 0) return frame;
  frame.rmsL = static_cast<float>(std::sqrt(leftSquared / frames));
  frame.rmsR = static_cast<float>(std::sqrt(rightSquared / frames));
  const double power = std::sqrt(leftSquared * rightSquared);
  // `power` is a sum over frames, so the limit is scaled by their number. With 480 frames of 0.5
  // left and -0.5 right, the sums are 120, 120 and -120: RMS 0.5, correlation -1.
  frame.correlationValid = power > kLeastPowerForCorrelation * frames;
  // The sums are not taken at one instant, so one of them may hold a sub-block more than the others.
  if (frame.correlationValid) frame.correlation = kvnode::Clamp(static_cast<float>(product / power), -1, 1);
  return frame;
}
