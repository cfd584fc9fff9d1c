/*
 * Runs one analysis with the notes the tracker already shows, feeds the outcome back into the
 * tracker, and smooths the correlation from call to call.
 */
#include "editor/fxdisplays/pitch_watch.h"

#include <algorithm>

void PitchWatch::Reset() {
  tracker_.Reset();
  last_ = {};
  correlation_ = 0;
}

const PitchResult& PitchWatch::Analyse(std::span<const float> left, std::span<const float> right, double sampleRate,
                                       float binauralHz) {
  constexpr float kCorrelationShare = 0.3f;
  const int size = PitchAnalysisSize(sampleRate);
  if (static_cast<int>(std::min(left.size(), right.size())) < size) return last_;
  analyser_.Prepare(size);
  // The hints, like the mode and values below, are read before Update and so come from earlier
  // analyses.
  const PitchHints hints = tracker_.Hints(binauralHz);
  last_ = analyser_.Run(left.last(size), right.last(size), sampleRate, binauralHz, {hints.begin(), hints.end()});

  const bool apart = tracker_.Mode() == PitchDisplay::kLeftRight;
  const float shownLeft = apart ? tracker_.Value(0) : 0;
  // Value(1) includes the offset, but ResultToDisplay compares raw notes.
  const float shownRight = apart ? std::max(tracker_.Value(1) - binauralHz, 0.0f) : 0;
  tracker_.Update(ResultToDisplay(last_, sampleRate / size, binauralHz > kLeastBinauralHz, shownLeft, shownRight));
  correlation_ = kCorrelationShare * last_.correlation + (1 - kCorrelationShare) * correlation_;
  return last_;
}
