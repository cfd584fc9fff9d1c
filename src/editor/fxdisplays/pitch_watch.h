#pragma once

#include <span>

#include "editor/fxdisplays/pitch_tracker.h"

/// One step of the Lissajous view's analysis: the newest output through the analyser, with the tracker's notes as
/// hints, into the tracker. Editor thread.
class PitchWatch {
 public:
  /// A binaural offset from this on sets the channels apart.
  static constexpr float kLeastBinauralHz = 0.049f;

  void Reset();
  /// `left` and `right` hold at least `PitchAnalysisSize(sampleRate)` samples, the newest last.
  const PitchResult& Analyse(std::span<const float> left, std::span<const float> right, double sampleRate,
                             float binauralHz);

  const PitchTracker& Tracker() const { return tracker_; }
  const PitchResult& Last() const { return last_; }
  float Correlation() const { return correlation_; }

 private:
  PitchAnalyser analyser_;
  PitchTracker tracker_;
  PitchResult last_;
  float correlation_ = 0;
};
