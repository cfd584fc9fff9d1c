/*
 * Turns the latest 2048 output frames into 256 logarithmically spaced band levels. Update windows
 * a mono mix, transforms it, and takes the strongest bin of each band through LevelOf into two
 * arrays that rise at once and fall at different speeds. Fall applies the same decay without new
 * input, until Quiet reports that both arrays have reached zero.
 */
#include "editor/sampler/output_spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/output_monitors.h"

namespace editor {
namespace {

constexpr float kFloor = 1e-4f, kTiltPerBand = 0.09411765f, kLift = 30, kRangeDb = 48;

}  // namespace

OutputSpectrum::OutputSpectrum()
    : fft_(kFftSize), window_(kFftSize), frame_(kFftSize), bins_(static_cast<std::size_t>(fft_.BinCount())) {
  for (int i = 0; i < kFftSize; ++i)
    window_[i] = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * static_cast<float>(i) / kFftSize);
}

float OutputSpectrum::LevelOf(float magnitude, int band) {
  const float db = 20 * std::log10(std::clamp(std::isfinite(magnitude) ? magnitude : 0, kFloor, 1.0f));
  // The tilt adds about 24 dB from the first band to the last. A magnitude of 1 gives 30 / 48 =
  // 0.625 in band 0, while band 255 is full from about -6 dB.
  return std::clamp((db + static_cast<float>(band) * kTiltPerBand + kLift) / kRangeDb, 0.0f, 1.0f);
}

void OutputSpectrum::Clear() {
  peak_.fill(0);
  smooth_.fill(0);
}

void OutputSpectrum::Fall() {
  for (int band = 0; band < kBands; ++band) {
    peak_[band] = std::max(0.0f, peak_[band] - kPeakFall);
    smooth_[band] = std::max(0.0f, smooth_[band] - kSmoothFall);
  }
}

bool OutputSpectrum::Quiet() const {
  return std::all_of(peak_.begin(), peak_.end(), [](float v) { return v <= 0; }) &&
         std::all_of(smooth_.begin(), smooth_.end(), [](float v) { return v <= 0; });
}

void OutputSpectrum::Update(const OutputCapture& capture, double sampleRate) {
  const int64_t last = capture.LastWritten();
  float windowSum = 0;
  for (int i = 0; i < kFftSize; ++i) {
    // Frames from before the start of the capture count as silence.
    const int64_t at = last - kFftSize + i;
    const float mono = at < 0 ? 0 : 0.5f * (capture.Left(at) + capture.Right(at));
    frame_[i] = mono * window_[i];
    windowSum += window_[i];
  }
  // A full-scale sine has magnitude 1.
  fft_.Forward(frame_.data(), bins_.data(), 2 / windowSum);
  const double hzPerBin = (sampleRate > 0 ? sampleRate : 48000) / kFftSize;
  const int lastBin = fft_.BinCount() - 1;
  for (int band = 0; band < kBands; ++band) {
    const double from = kLowestHz * std::pow(kHighestHz / kLowestHz, static_cast<double>(band) / kBands);
    const double to = kLowestHz * std::pow(kHighestHz / kLowestHz, static_cast<double>(band + 1) / kBands);
    const int first = std::clamp(static_cast<int>(from / hzPerBin), 0, lastBin);
    // Each band reads at least one bin. At 48 kHz a bin is about 23.4 Hz wide, so band 0 (20 to
    // 20.5 Hz) lies inside bin 0, and low neighbours share bins.
    const int end = std::clamp(static_cast<int>(std::ceil(to / hzPerBin)), first + 1, lastBin + 1);
    float magnitude = 0;
    for (int b = first; b < end; ++b) magnitude = std::max(magnitude, std::abs(bins_[b]));
    const float level = LevelOf(magnitude, band);
    // From 1, the peak reaches zero in about 17 updates and the smoothed level in about 100.
    peak_[band] = std::max(level, peak_[band] - kPeakFall);
    smooth_[band] = std::max(level, smooth_[band] - kSmoothFall);
  }
}

}  // namespace editor
