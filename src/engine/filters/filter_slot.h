#pragma once

#include "engine/filters/filter_core.h"
#include "engine/filters/stereo_resampler8.h"

namespace kvnode {

/// Which rows there are to filter; null for the others.
using FilterRowRuns = std::array<SourceRun*, kFilterRows>;

bool IsHighFilterRate(double sampleRate);
/// The frames over which a change of model, response, slope or rate is faded: five periods of the cutoff, within
/// 1.5 and 25 ms, and never under 16 frames.
int FilterChangeFadeFrames(double sampleRate, float cutoffHz);

/// One of the three filters: drive and model, at the host's rate or twice it, and the fade that hides their changes.
/// It gives the wet signal only.
class FilterSlot {
 public:
  // Set-up thread.
  void Prepare(double sampleRate, int rows);

  // Audio thread.
  /// `shape.sampleRate` is set here. A change of model, response, slope or rate is faded over `fadeFrames`, if any.
  void Configure(FilterShape shape, bool doubled, int fadeFrames);
  /// Whether `Configure` with these would change nothing.
  bool Holds(const FilterShape& shape, bool doubled) const {
    return configured_ && doubled == doubled_ && shape_.sampleRate == (doubled ? 2 * sampleRate_ : sampleRate_) &&
           shape.SameAtAnyRate(shape_);
  }
  void Clear(int row, Mask8 lanes);
  /// These lanes take their drive at once.
  void StartLanes(Mask8 lanes) { starting_ = starting_ | lanes; }
  void Process(const FilterRowRuns& runs, StereoCutoff cutoff, int frames);

  bool IsDoubled() const { return doubled_; }
  /// Gives a dry signal the phase of the wet one.
  void MatchPhase(int row, SourceRun& dry, int frames);

 private:
  using Samples = std::array<Float8, 2 * kMaxVoiceChunk>;

  struct Drive {
    Float8 gain = 1.0f, makeUp = 1.0f, blend = 0.0f;
  };
  struct RowState {
    StereoResampler8 wet, dry;
    std::array<TanhAdaa8, 2> saturators;
    std::array<Float8, 2> lastOutput{};
  };

  static Drive DriveOf(const FilterShape& shape);
  void Saturate(TanhAdaa8& saturator, Float8* samples, int count) const;
  void FadeFromLastOutput(Float8& last, Float8* samples, int frames) const;

  float sampleRate_ = 48000;
  FilterShape shape_;
  bool doubled_ = false, configured_ = false;
  /// Whether every row's resamplers hold what clearing gives them.
  bool resamplersClear_ = true;
  FilterCore core_;
  Drive driveBefore_, drive_;
  Mask8 starting_ = Mask8::FromBits(0);
  int fadeLeft_ = 0, fadeLength_ = 1;
  std::array<RowState, kFilterRows> rows_;
};

}  // namespace kvnode
