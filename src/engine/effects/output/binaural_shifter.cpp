/*
 * Fades both channels between dry and processed sound, and shifts the right one's upper band with
 * a slow carrier. The left channel and the right's low band go through in-phase chains alone,
 * because the chains turn the phase and the parts would otherwise not line up. Process and Advance
 * move the same fade and carrier phase, so the two have to stay in agreement.
 */
#include "engine/effects/output/binaural_shifter.h"

#include "dsp/fast_math.h"
#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr double kFadeSeconds = 0.02;
constexpr float kLeastShiftHz = 0.001f;
/// Below this the right channel is not shifted. Nothing sets another, so no setter has to hold it within the 20 to
/// 400 Hz that the split takes: the assertion does.
constexpr double kCrossoverHz = 70;
static_assert(kCrossoverHz >= 20 && kCrossoverHz <= 400);
constexpr float kButterworthDampings[] = {1.8477591f, 0.76536685f};

// Kept on, the effect stays in at a shift of 0, so a shift that passes through 0 does not fade it
// out.
float WetTarget(float shiftHz, bool keptOn) { return keptOn || shiftHz > kLeastShiftHz ? 1 : 0; }

}  // namespace

void BinauralShifter::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  fadeStep_ = static_cast<float>(1 / (kFadeSeconds * sampleRate));
  for (int i = 0; i < 2; ++i) crossover_[i] = SvfTuning::For(kCrossoverHz, kButterworthDampings[i], sampleRate);
  for (PhaseSplitter* splitter : {&left_, &rightHigh_, &rightLow_}) splitter->Prepare(sampleRate);
  Reset();
}

void BinauralShifter::Reset() {
  ClearFilters();
  phaseCycles_ = 0;
  wet_ = 0;
}

void BinauralShifter::ClearFilters() {
  for (SvfSection<>* section : {&split_, &highPass_, &lowPass_}) section->Reset();
  for (PhaseSplitter* splitter : {&left_, &rightHigh_, &rightLow_}) splitter->Reset();
}

void BinauralShifter::Process(float shiftHz, bool keptOn, StereoSpan audio) {
  const float target = WetTarget(shiftHz, keptOn);
  if (target == 0 && wet_ == 0) return;
  const double increment = Max(shiftHz, 0.0f) / sampleRate_;
  for (int i = 0; i < audio.frames; ++i) {
    wet_ = MoveTowards(wet_, target, fadeStep_);
    audio.left[i] = Lerp(audio.left[i], left_.InPhase(audio.left[i]), wet_);
    audio.right[i] = Lerp(audio.right[i], ShiftRight(audio.right[i]), wet_);
    phaseCycles_ += increment;
  }
  phaseCycles_ -= std::floor(phaseCycles_);
  // Fully faded out, so the filters and the carrier start from rest next time.
  if (wet_ == 0) Reset();
}

// Two sections a side, with the two dampings, make a fourth-order crossover: split_ serves both
// halves, then each half gets a section of its own. The quarter-cycle lead turns the sine into the
// cosine that the upward shift needs.
float BinauralShifter::ShiftRight(float x) {
  const auto halves = split_.Process(crossover_[0], x);
  const auto high = rightHigh_.Process(highPass_.Process(crossover_[1], halves.high).high);
  const float low = rightLow_.InPhase(lowPass_.Process(crossover_[1], halves.low).low);
  const auto phase = static_cast<float>(phaseCycles_);
  return low + high.inPhase * SinCycles(phase + 0.25f) - high.quadrature * SinCycles(phase);
}

void BinauralShifter::Advance(float shiftHz, bool keptOn, int frames) {
  const float target = WetTarget(shiftHz, keptOn);
  if (target == 0 && wet_ == 0) return;
  wet_ = MoveTowards(wet_, target, fadeStep_ * static_cast<float>(frames));
  if (wet_ == 0) return Reset();
  // At 4 Hz and 48 kHz, 512 frames turn the carrier by about 0.043 cycles.
  phaseCycles_ += Max(shiftHz, 0.0f) / sampleRate_ * frames;
  phaseCycles_ -= std::floor(phaseCycles_);
}

}  // namespace kvnode
