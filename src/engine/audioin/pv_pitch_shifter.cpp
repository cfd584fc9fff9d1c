/*
 * Shifts pitch and formants separately on windowed spectra that overlap by three quarters. Every
 * quarter frame the latest input is analysed into magnitudes, phases and true phase advances, from
 * which one of three paths builds the output spectrum: unchanged pitch, upward or downward. The
 * result is windowed again and added to a ring, from which the samples are taken one at a time.
 * Phases, peak rotations, the envelope and the energy gain carry over between frames, so the order
 * of steps within a frame matters.
 */
#include "engine/audioin/pv_pitch_shifter.h"

#include "dsp/fast_math.h"
#include "engine/audioin/hann_window.h"

namespace kvnode {
namespace {

constexpr double kFrameSeconds = 2048 / 48000.0;
constexpr unsigned kShortestFrame = 1024, kLongestFrame = 8192;
/// Squared Hann windows a quarter of a frame apart add up to 1.5.
constexpr float kOverlapGain = 0.667f;
constexpr float kLeastPeakShare = 1e-5f;
constexpr float kLargestEnergyGain = 8;

float WrapPhase(float radians) { return radians - kTwoPi * RoundEven(radians / kTwoPi); }
// The real part is a cosine, read as the sine a quarter of a cycle further on.
Fft::Bin Phasor(float radians) { return {SinCycles(radians / kTwoPi + 0.25f), SinCycles(radians / kTwoPi)}; }

}  // namespace

void PvPitchShifter::Prepare(double sampleRate) {
  const auto longest = static_cast<unsigned>(sampleRate * kFrameSeconds * std::numbers::sqrt2);
  // The factor of √2 makes rounding down pick the nearest power of two by ratio. At 44.1 kHz the
  // wanted 1881.6 samples become 2660 and so 2048, where plain rounding down would give 1024.
  const int size = std::clamp(std::bit_floor(longest), kShortestFrame, kLongestFrame);
  fft_ = Fft(size);
  input_.Prepare(size);
  output_.Prepare(size);
  envelope_.Prepare(fft_);
  fadeIn_.Prepare(sampleRate);
  mix_.Prepare(kInputMixSeconds, sampleRate);
  window_ = SampledHannWindow(size, size);
  frame_.resize(size);
  for (auto* bins : {&analysed_, &synthesised_}) bins->resize(fft_.BinCount());
  for (auto* values : {&magnitudes_, &phases_, &synthesisPhases_, &advances_}) values->resize(fft_.BinCount());
  for (auto* peaks : {&peaks_, &previousPeaks_}) peaks->reserve(fft_.BinCount());
  Reset();
}

void PvPitchShifter::Reset() {
  input_.Reset();
  output_.Reset();
  envelope_.Forget();
  fadeIn_.Restart(Latency());
  mix_.Reset();
  std::ranges::fill(phases_, 0);
  std::ranges::fill(synthesisPhases_, 0);
  peaks_.clear();
  gain_ = 1;
  sinceFrame_ = 0;
}

void PvPitchShifter::Process(const InputBlock& block) {
  mix_.SetTarget(block.settings.pvShift.mix);
  for (int i = 0; i < block.output.frames; ++i) {
    // The dry signal is delayed as long as the wet one. A frame's oldest sample is size - 1
    // samples old when the frame is added, and is taken one sample later.
    const float dry = input_.Process(block.MonoInput(i), Latency());
    block.SetMonoOutput(i, Lerp(dry, output_.Take(), mix_.Next()) * fadeIn_.Next() * block.volume[i]);
    if (++sinceFrame_ < Hop()) continue;
    sinceFrame_ = 0;
    RunFrame(block.settings.pvShift);
  }
}

void PvPitchShifter::RunFrame(const PvShiftSettings& settings) {
  const float ratio = SemitonesToRatio(settings.pitchSemitones);
  formantRatio_ = SemitonesToRatio(settings.formantSemitones);
  AnalyseFrame();
  // Done on every path, so that a frame without an upward shift leaves an empty list and the next
  // upward shift starts with rotations of 0.
  std::swap(peaks_, previousPeaks_);
  peaks_.clear();
  if (ratio == 1) {
    KeepPitch();
  } else {
    envelope_.Measure(magnitudes_);
    std::ranges::fill(synthesised_, 0);
    ratio > 1 ? ShiftUp(ratio) : ShiftDown(ratio);
    RestoreEnergy();
  }
  // A later downward shift carries on from the phases last heard.
  if (ratio >= 1) std::ranges::copy(phases_, synthesisPhases_.begin());
  fft_.Inverse(synthesised_.data(), frame_.data(), gain_ * kOverlapGain / fft_.Size());
  for (int i = 0; i < fft_.Size(); ++i) output_.Add(i, frame_[i] * window_[i]);
}

void PvPitchShifter::AnalyseFrame() {
  const int size = fft_.Size();
  for (int i = 0; i < size; ++i) frame_[i] = input_.Read(size - 1 - i) * window_[i];
  fft_.Forward(frame_.data(), analysed_.data());
  for (int k = 0; k < fft_.BinCount(); ++k) {
    // Over a quarter of a frame the centre of bin k turns k quarter circles.
    constexpr float kQuarterTurn = kPi / 2;
    const float phase = std::arg(analysed_[k]);
    // Only k % 4 quarter turns are subtracted, which is the same angle as k of them but a smaller
    // number. For bin 10 and a measured difference of 3.3, 3.3 - π leaves 0.158, so the advance is
    // 15.87 radians, the frequency of bin 10.1.
    advances_[k] = k * kQuarterTurn + WrapPhase(phase - std::exchange(phases_[k], phase) - k % 4 * kQuarterTurn);
    magnitudes_[k] = Sqrt(std::norm(analysed_[k]));
  }
}

// Each frame has its own envelope here, and leaves none for a shift that may follow. Each bin keeps the phase it was
// heard with, which is where advancing it by its true frequency would take it.
void PvPitchShifter::KeepPitch() {
  envelope_.Forget();
  envelope_.Measure(magnitudes_);
  envelope_.Forget();
  gain_ = 1;
  for (int k = 0; k < fft_.BinCount(); ++k) synthesised_[k] = analysed_[k] * Reshaped(k, k);
}

void PvPitchShifter::FindPeaks(float ratio) {
  // In silence this is 0 and no bin exceeds it, so there are no peaks and the spectrum stays
  // empty.
  const float least = kLeastPeakShare * std::ranges::max(magnitudes_);
  // Both lists of peaks ascend, so the search for the nearest old peak only has to move forwards.
  std::size_t nearest = 0;
  for (int k = 1; k + 1 < fft_.BinCount(); ++k) {
    // Strict on the left only, so that two equal bins at a top make one peak.
    if (magnitudes_[k] <= least || magnitudes_[k] <= magnitudes_[k - 1] || magnitudes_[k] < magnitudes_[k + 1])
      continue;
    const auto distance = [&](std::size_t index) { return std::abs(previousPeaks_[index].bin - k); };
    while (nearest + 1 < previousPeaks_.size() && distance(nearest + 1) <= distance(nearest)) ++nearest;
    const float inherited = previousPeaks_.empty() ? 0 : previousPeaks_[nearest].rotation;
    // Moving a peak to `ratio` times its frequency needs (ratio - 1) times its advance in extra
    // phase each hop. Adding that to the old rotation keeps the partial continuous from frame to
    // frame.
    peaks_.push_back({k, WrapPhase((ratio - 1) * advances_[k] + inherited)});
  }
}

void PvPitchShifter::ShiftUp(float ratio) {
  FindPeaks(ratio);
  const int bins = fft_.BinCount();
  int source = 0;
  for (auto peak = peaks_.begin(); peak != peaks_.end(); ++peak) {
    const auto first = magnitudes_.begin();
    // A peak's region ends at the lowest bin before the next peak. `source` runs on from region to
    // region, so no bin is moved twice.
    const auto valley =
        peak + 1 == peaks_.end() ? bins - 1 : std::min_element(first + peak->bin, first + peak[1].bin) - first;
    // The advance over a quarter turn is the peak's frequency in bins: 10.1 at a ratio of 1.5
    // moves by 5.05, rounded to 5. One shift and one turn for the whole region keep the phases
    // within it locked.
    const auto shift = static_cast<int>(std::lround(advances_[peak->bin] / (kPi / 2) * (ratio - 1)));
    const Fft::Bin turn = Phasor(peak->rotation);
    for (; source <= valley; ++source) {
      const int target = source + shift;
      if (target >= 0 && target < bins) synthesised_[target] += analysed_[source] * turn * Reshaped(source, target);
    }
  }
}

void PvPitchShifter::ShiftDown(float ratio) {
  // Each target bin reads its source further up: at a ratio of 0.5, bin 10 reads bin 20. Targets
  // whose source would lie beyond the spectrum keep the 0 they were filled with.
  for (int k = 0; k / ratio < fft_.BinCount(); ++k) {
    const float source = k / ratio;
    // Phases are accumulated from the scaled advance, since a resampled bin has no measured phase
    // of its own.
    synthesisPhases_[k] = WrapPhase(synthesisPhases_[k] + ReadBetweenBins(advances_, source) * ratio);
    synthesised_[k] = Phasor(synthesisPhases_[k]) * (ReadBetweenBins(magnitudes_, source) * Reshaped(source, k));
  }
}

// Compares the energy of the unshifted bins, with their formants reshaped, to that of the shifted
// spectrum. When either is almost 0 the last gain stays, which avoids a division by 0.
void PvPitchShifter::RestoreEnergy() {
  double wanted = 0, actual = 0;
  for (int k = 0; k < fft_.BinCount(); ++k) {
    const double magnitude = magnitudes_[k] * Reshaped(k, k);
    wanted += magnitude * magnitude;
    actual += std::norm(synthesised_[k]);
  }
  if (std::min(wanted, actual) <= 1e-20) return;
  // Goes half of the way each frame: an energy ratio of 4 asks for a gain of 2, and from 1 the
  // gain becomes 1.5, then 1.75.
  gain_ = Lerp(gain_, Clamp(static_cast<float>(std::sqrt(wanted / actual)), 1 / kLargestEnergyGain, kLargestEnergyGain),
               0.5f);
}

}  // namespace kvnode
