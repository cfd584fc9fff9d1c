#pragma once

#include <array>

#include "editor/fxdisplays/pitch_analyser.h"

/// What one analysis shows: no pitch, one to three pitches, or the two channels apart.
struct PitchDisplay {
  enum Mode { kNone, kOnePitch, kTwoPitches, kThreePitches, kLeftRight };

  int mode = kNone;
  std::array<float, 3> hz{};  ///< Ascending, or left and right in the left/right mode.
  double ratio = 0;
  bool rawRatio = false;  ///< The unfolded ratio of the channels' pitches.
};

/// How many values a mode shows.
int VoiceCountForMode(int mode);

/// The display of one result. `shownLeftHz` and `shownRightHz` (raw, 0 for none) keep the left/right mode on the
/// notes it already shows.
PitchDisplay ResultToDisplay(const PitchResult& result, double binHz, bool binauralOn, float shownLeftHz,
                             float shownRightHz);

/// Smooths what the analyses show over their last seven, changes the mode only when a new one holds, and locks a
/// pitch and a sacred ratio once they are steady.
class PitchTracker {
 public:
  static constexpr int kHistory = 7;

  void Reset() { *this = {}; }
  void Update(const PitchDisplay& display);

  int Mode() const { return shownMode_; }
  /// 0 for a value that the mode does not show.
  float Value(int index) const { return valuesValid_ ? shown_[index] : 0; }
  bool PitchLocked() const { return pitchLocked_; }
  double Ratio() const { return shownRatio_; }
  /// The locked sacred ratio, -1 for none.
  int LockedRatio() const { return ratioLocked_ ? lockedIndex_ : -1; }
  /// The notes to look for among weak candidates; the right one with the binaural offset taken off.
  PitchHints Hints(float binauralHz) const;

 private:
  void ClearLock();
  void ClearRatio();
  void FollowValues();
  void FollowRatio();
  void RatioHysteresis(int index);

  std::array<PitchDisplay, kHistory> history_;
  int written_ = 0, filled_ = 0;
  int shownMode_ = PitchDisplay::kNone, candidateMode_ = PitchDisplay::kNone, candidateCount_ = 0;
  std::array<float, 3> shown_{};
  bool valuesValid_ = false;
  bool pitchLocked_ = false;
  int stableFrames_ = 0, unstableFrames_ = 0;
  double shownRatio_ = 0;
  bool ratioRaw_ = false;
  int ratioIndex_ = -1, ratioRepeats_ = 0;
  bool ratioLocked_ = false;
  int lockedIndex_ = -1, releaseCount_ = 0;
};
