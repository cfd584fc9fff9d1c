#include "engine/filters/filter_slot.h"

#include <algorithm>

#include "base/fixed_vector.h"
#include "engine/filters/filter_laws.h"

namespace kvnode {
namespace {

/// From this rate on no filter needs doubling.
constexpr double kHighRate = 88199;
constexpr double kFadePeriods = 5, kShortestFadeSeconds = 0.0015, kLongestFadeSeconds = 0.025;
constexpr double kLowestFadeHz = 20, kHighestFadeHz = 20000;
constexpr int kShortestFadeFrames = 16;

}  // namespace

bool IsHighFilterRate(double sampleRate) { return sampleRate >= kHighRate; }

// In doubles and whole frames, so that the figures are those of the rate: 240 frames for 1 kHz at 48 kHz. A cutoff
// that is no number fades as quickly as the highest.
int FilterChangeFadeFrames(double sampleRate, float cutoffHz) {
  const double hz = cutoffHz < kHighestFadeHz ? std::max<double>(cutoffHz, kLowestFadeHz) : kHighestFadeHz;
  const int shortest = std::max(kShortestFadeFrames, static_cast<int>(sampleRate * kShortestFadeSeconds));
  const int longest = std::max(shortest, static_cast<int>(sampleRate * kLongestFadeSeconds));
  return std::min(longest, std::max(shortest, static_cast<int>(sampleRate * (kFadePeriods / hz))));
}

void FilterSlot::Prepare(double sampleRate, int rows) {
  sampleRate_ = static_cast<float>(sampleRate);
  core_.Prepare(IsHighFilterRate(sampleRate) ? sampleRate_ : 2 * sampleRate_, rows);
  rows_ = {};
  resamplersClear_ = true;
  fadeLeft_ = 0;
  configured_ = false;
  Configure({}, false, 0);
  driveBefore_ = drive_;
}

FilterSlot::Drive FilterSlot::DriveOf(const FilterShape& shape) {
  constexpr float kLog2OfTen = 3.3219281f;
  const Float8 gain = Exp2(kLog2OfTen * Float8::Load(shape.drive.data()));
  const Float8 madeUp = shape.model == FilterModel::Ladder ? 0.5f * (1.0f + gain) : gain;
  return {gain, 1.0f / Sqrt(madeUp), DriveBlend(shape)};
}

void FilterSlot::Configure(FilterShape shape, bool doubled, int fadeFrames) {
  // The shape and rate of the last time change nothing: no fade starts, the drive stands, and the model, which was
  // given that very shape, keeps it. Only this writes the shape and the rate, and the model forgets its shape only
  // when it is prepared, as this is.
  if (Holds(shape, doubled)) return;
  shape.sampleRate = doubled ? 2 * sampleRate_ : sampleRate_;
  const bool jumps = shape.model != shape_.model || shape.response != shape_.response ||
                     shape.slope24 != shape_.slope24 || doubled != doubled_;
  if (jumps) fadeLeft_ = fadeLength_ = fadeFrames;
  // Resamplers that nothing ran since they were cleared are left alone: clearing them again would only write the
  // same zeros over all of them, as the first note after a restore did.
  if (doubled != doubled_ && !resamplersClear_) {
    for (RowState& row : rows_) row.wet = row.dry = {};
    resamplersClear_ = true;
  }
  if (shape.drive != shape_.drive || jumps) drive_ = DriveOf(shape);
  doubled_ = doubled;
  shape_ = shape;
  core_.Configure(shape);
  configured_ = true;
}

void FilterSlot::Clear(int row, Mask8 lanes) {
  ClearLanes(rows_[row], lanes);
  core_.Clear(row, lanes);
}

void FilterSlot::Process(const FilterRowRuns& runs, StereoCutoff cutoff, int frames) {
  for (const auto part : {&Drive::gain, &Drive::makeUp, &Drive::blend})
    driveBefore_.*part = Select(starting_, drive_.*part, driveBefore_.*part);
  const int factor = doubled_ ? 2 : 1;
  resamplersClear_ = resamplersClear_ && !doubled_;
  std::array<std::array<Samples, 2>, kFilterRows> doubled;
  FixedVector<FilterCoreRun, kFilterRows> inner;
  for (int row = 0; row < kFilterRows; ++row) {
    if (!runs[row]) continue;
    std::array<Float8*, 2> samples = {runs[row]->left.data(), runs[row]->right.data()};
    for (int channel : {0, 1}) {
      if (doubled_) {
        rows_[row].wet.up[channel].ProcessBlock(samples[channel], doubled[row][channel].data(), frames);
        samples[channel] = doubled[row][channel].data();
      }
      Saturate(rows_[row].saturators[channel], samples[channel], frames * factor);
    }
    inner.Add({row, samples[0], samples[1]});
  }

  core_.Process({inner.begin(), inner.end()}, cutoff, frames, factor);

  for (const FilterCoreRun& run : inner) {
    for (int channel : {0, 1}) {
      Float8* output = (channel ? runs[run.row]->right : runs[run.row]->left).data();
      if (doubled_) rows_[run.row].wet.down[channel].ProcessBlock(channel ? run.right : run.left, output, frames);
      FadeFromLastOutput(rows_[run.row].lastOutput[channel], output, frames);
    }
  }
  fadeLeft_ = std::max(fadeLeft_ - frames, 0);
  driveBefore_ = drive_;
  starting_ = Mask8::FromBits(0);
}

void FilterSlot::MatchPhase(int row, SourceRun& dry, int frames) {
  if (!doubled_) return;
  resamplersClear_ = false;
  rows_[row].dry.PhaseCompensate(dry, frames);
}

void FilterSlot::Saturate(TanhAdaa8& saturator, Float8* samples, int count) const {
  if (!Any((drive_.blend > 0.0f) | (driveBefore_.blend > 0.0f))) return saturator.Rest();
  if (count > 0) saturator.Warm(samples[0] * Lerp(driveBefore_.gain, drive_.gain, 1.0f / count));
  for (int i = 0; i < count; ++i) {
    const float progress = (i + 1.0f) / count;
    const auto now = [&](Float8 Drive::*part) { return Lerp(driveBefore_.*part, drive_.*part, progress); };
    samples[i] =
        Lerp(samples[i], saturator.Process(samples[i] * now(&Drive::gain)) * now(&Drive::makeUp), now(&Drive::blend));
  }
}

// The output slides from where it was towards the new filter's, ever more quickly.
void FilterSlot::FadeFromLastOutput(Float8& last, Float8* samples, int frames) const {
  for (int i = 0; i < std::min(frames, fadeLeft_); ++i)
    last = samples[i] = Lerp(last, samples[i], 1 - (fadeLeft_ - i - 1.0f) / fadeLength_);
  last = samples[frames - 1];
}

}  // namespace kvnode
