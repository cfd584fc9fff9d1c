/*
 * Turns each analysis of the two channels into a display and steadies the run of displays.
 * ResultToDisplay keeps no state: it folds the notes into up to three shared pitches or keeps the
 * channels apart, and gives their ratio. PitchTracker::Update stores that display in a ring of the
 * last seven and settles the mode first; the values and the ratio then follow the entries of that
 * mode alone. A mode change drops both locks, since values of different modes do not compare.
 */
#include "editor/fxdisplays/pitch_tracker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/fxdisplays/sacred_ratios.h"

namespace {

// Each count must be passed, not just reached: a new mode shows on its fourth analysis in a row, a
// pitch locks on the sixth steady one and unlocks on the fifteenth unsteady one.
constexpr int kModeHoldAnalyses = 3, kLockAfterStable = 5, kUnlockAfterUnstable = 14;
constexpr int kLeastRatios = 5, kRatioLockRepeats = 5, kRatioReleaseCount = 15;
constexpr float kFollow = 0.065f, kLockedFollow = 0.017f;

/// Two pitches are the same within 0.3 % and half a bin.
bool SamePitch(float a, float b, double binHz) { return std::abs(a - b) <= std::max(a, b) * 0.003 + binHz / 2; }

struct Robust {
  double estimate = 0;
  int agreeing = 0;
  double spread = 0;
};

/// The mean of the values near a centre: the previous value when more than two lie near it, else the median.
Robust RobustMean(std::vector<double> values, double previous, double share, double least) {
  if (values.empty()) return {};
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const auto around = [&](double centre) {
    const double tolerance = std::max(least, share * centre);
    Robust robust;
    double low = 0, high = 0, sum = 0;
    for (const double value : values) {
      if (std::abs(value - centre) > tolerance) continue;
      low = robust.agreeing ? std::min(low, value) : value;
      high = robust.agreeing ? std::max(high, value) : value;
      sum += value;
      ++robust.agreeing;
    }
    if (robust.agreeing) robust = {sum / robust.agreeing, robust.agreeing, high - low};
    return robust;
  };
  // Trying the previous value first keeps the result on its old cluster. With a share of 0.006,
  // previous 440 and values 440, 440, 441, 466, 466, 466, 466, the median is 466, yet three lie
  // within 2.64 of 440, so the mean is 440.33.
  if (previous > 0) {
    const Robust near = around(previous);
    if (near.agreeing > 2) return near;
  }
  return around(median);
}

/// The note of `notes` that matches `shownHz`, else the strongest.
int MatchOrStrongest(const PitchNotes& notes, float shownHz, double binHz) {
  if (notes.empty()) return -1;
  int strongest = 0;
  for (int i = 0; i < notes.size(); ++i) {
    if (shownHz > 0 && SamePitch(notes[i].hz, shownHz, binHz)) return i;
    if (notes[i].amplitude > notes[strongest].amplitude) strongest = i;
  }
  return strongest;
}

/// Adds a pitch unless it is already there, or an octave or a twelfth of one (then the lower stays).
void AddDistinctPitch(FixedVector<float, 6>& pitches, float hz, double binHz) {
  for (float& stored : pitches) {
    if (SamePitch(stored, hz, binHz)) return;
    const float low = std::min(stored, hz), high = std::max(stored, hz);
    // For a stored 440 and a new 890, n is 2 and the miss of 10 Hz is within 3 % of 890, so 440
    // stays. A new 220 against a stored 660 gives n = 3 and replaces it.
    const long n = std::lround(high / low);
    if ((n == 2 || n == 3) && std::abs(high - n * low) <= high * 0.03 + binHz / 2) {
      stored = low;
      return;
    }
  }
  pitches.Add(hz);
}

}  // namespace

// kLeftRight is 4, so it has to be picked out before the clamp, which would make it 3.
int VoiceCountForMode(int mode) { return mode == PitchDisplay::kLeftRight ? 2 : std::clamp(mode, 0, 3); }

PitchDisplay ResultToDisplay(const PitchResult& result, double binHz, bool binauralOn, float shownLeftHz,
                             float shownRightHz) {
  PitchDisplay display;
  const PitchNotes &left = result.left, &right = result.rightRaw;
  if (left.empty() && right.empty()) return display;
  const bool both = !left.empty() && !right.empty();
  bool shared = false;
  // The raw right notes are compared, so a tone that differs between the channels just by the
  // binaural offset counts as shared.
  for (const PitchNote& l : left)
    for (const PitchNote& r : right) shared = shared || SamePitch(l.hz, r.hz, binHz);

  FixedVector<float, 6> distinct;
  for (const PitchNote& note : left) AddDistinctPitch(distinct, note.hz, binHz);
  for (const PitchNote& note : right) AddDistinctPitch(distinct, note.hz, binHz);
  // Right notes are added after left ones and a fold can lower an entry, so the order may be lost;
  // the ratio and the cut to the three lowest pitches need it ascending.
  SortFew(distinct, std::less<float>());
  const int pitches = std::min(distinct.size(), 3);
  const auto sharedRatio = [&] {
    return pitches == 2   ? OctaveFold(distinct[1] / distinct[0])
           : pitches == 3 ? ClosestSacredRatio({distinct.begin(), 3})
                          : 0.0;
  };

  if (!both || !shared || binauralOn) {
    display.mode = PitchDisplay::kLeftRight;
    if (both && shared) {
      // The pair that the channels share, the shown one first, else the loudest.
      int bestLeft = -1, bestRight = -1;
      double bestScore = -1;
      for (int i = 0; i < left.size(); ++i) {
        for (int j = 0; j < right.size(); ++j) {
          if (!SamePitch(left[i].hz, right[j].hz, binHz)) continue;
          const bool keeps = shownLeftHz > 0 && SamePitch(left[i].hz, shownLeftHz, binHz);
          // The bonus lets a pair on the shown left note win, while amplitudes still decide
          // between several such pairs. The sum is a double because a float near 1e9 moves in
          // steps of 64 and would lose them.
          const double score = (keeps ? 1e9 : 0) + left[i].amplitude + right[j].amplitude;
          if (score > bestScore) std::tie(bestLeft, bestRight, bestScore) = std::tuple(i, j, score);
        }
      }
      display.hz = {left[bestLeft].hz, result.RightShown(bestRight), 0};
      display.ratio = sharedRatio();
      return display;
    }
    const int l = MatchOrStrongest(left, shownLeftHz, binHz), r = MatchOrStrongest(right, shownRightHz, binHz);
    display.hz = {l >= 0 ? left[l].hz : 0, r >= 0 ? result.RightShown(r) : 0, 0};
    // The ratio takes the right pitch with its offset and is not folded: 100 and 400 Hz give 4.
    // With one silent channel it stays 0, which FollowRatio skips.
    if (l >= 0 && r >= 0) {
      display.ratio = std::max(display.hz[0], display.hz[1]) / std::min(display.hz[0], display.hz[1]);
      display.rawRatio = true;
    }
    return display;
  }

  display.mode = pitches;
  for (int i = 0; i < pitches; ++i) display.hz[i] = distinct[i];
  display.ratio = sharedRatio();
  return display;
}

void PitchTracker::Update(const PitchDisplay& display) {
  history_[written_] = display;
  written_ = (written_ + 1) % kHistory;
  filled_ = std::min(filled_ + 1, kHistory);

  if (display.mode == shownMode_) {
    candidateCount_ = 0;
  } else {
    candidateCount_ = display.mode == candidateMode_ ? candidateCount_ + 1 : 1;
    candidateMode_ = display.mode;
    if (candidateCount_ > kModeHoldAnalyses) {
      shownMode_ = display.mode;
      candidateCount_ = 0;
      ClearLock();
      ClearRatio();
      // Makes FollowValues take the first estimates as they are, with no glide from the old mode's
      // numbers.
      valuesValid_ = false;
      shown_ = {};
    }
  }
  if (VoiceCountForMode(shownMode_) == 0) {
    ClearLock();
    ClearRatio();
    return;
  }
  FollowValues();
  FollowRatio();
}

void PitchTracker::FollowValues() {
  const int voices = VoiceCountForMode(shownMode_);
  int inMode = 0;
  for (int e = 0; e < filled_; ++e) inMode += history_[e].mode == shownMode_;
  // A lock needs all seven entries in the mode but holds with six, so one stray analysis does not
  // count as unsteady.
  bool stable = inMode >= (pitchLocked_ ? kHistory - 1 : kHistory);
  const bool wasValid = valuesValid_;
  for (int i = 0; i < voices; ++i) {
    // A channel that shows no note counts as a steady 0, so that a pitch on one side alone can lock.
    std::vector<double> values;
    for (int e = 0; e < filled_; ++e)
      if (history_[e].mode == shownMode_) values.push_back(history_[e].hz[i]);
    const Robust robust = RobustMean(values, wasValid ? shown_[i] : 0, 0.006, 0.05);
    if (robust.agreeing == 0) {
      stable = false;
      continue;
    }
    const double estimate = robust.estimate;
    float& shown = shown_[i];
    // Small moves glide, larger ones jump. From 440 an estimate of 442 is within 4.42, so the
    // value goes to 440.13, or to 440.034 when locked; 450 is taken at once.
    if (wasValid && shown > 0 && std::abs(estimate - shown) <= std::max(1.0, 0.01 * estimate)) {
      shown += static_cast<float>((estimate - shown) * (pitchLocked_ ? kLockedFollow : kFollow));
    } else {
      shown = static_cast<float>(estimate);
    }
    const double spreadLimit = std::max(0.3, 0.01 * estimate) * (pitchLocked_ ? 1.5 : 1);
    // The gap is measured after the step above, so a value still gliding from afar does not lock.
    // At 440 Hz it may be 0.22, or half the spread if that is more, and 0.66 once locked.
    const double nearLimit =
        pitchLocked_ ? std::max(0.15, 0.0015 * estimate) : std::max({0.05, 0.0005 * estimate, robust.spread / 2});
    stable = stable && robust.agreeing >= (pitchLocked_ ? 5 : 6) && robust.spread <= spreadLimit &&
             std::abs(estimate - shown) <= nearLimit;
  }
  valuesValid_ = true;
  if (stable) {
    unstableFrames_ = 0;
    if (++stableFrames_ > kLockAfterStable) pitchLocked_ = true;
  } else {
    stableFrames_ = 0;
    if (++unstableFrames_ > kUnlockAfterUnstable) pitchLocked_ = false;
  }
}

void PitchTracker::FollowRatio() {
  std::vector<double> ratios;
  bool raw = false;
  for (int e = 0; e < filled_; ++e) {
    const PitchDisplay& entry = history_[e];
    if (entry.mode != shownMode_ || !(entry.ratio > 1)) continue;
    ratios.push_back(entry.ratio);
    raw = entry.rawRatio;
  }
  // Passing -1 on, instead of clearing, lets a locked ratio outlast a short gap: it goes only
  // after fifteen misses.
  if (static_cast<int>(ratios.size()) < kLeastRatios) {
    shownRatio_ = 0;
    return RatioHysteresis(-1);
  }
  const Robust robust = RobustMean(ratios, 0, 0.006, 0);
  if (shownRatio_ > 0 && std::abs(robust.estimate - shownRatio_) <= 0.015 * robust.estimate) {
    shownRatio_ += (robust.estimate - shownRatio_) * kFollow;
  } else {
    shownRatio_ = robust.estimate;
  }
  ratioRaw_ = raw;
  const bool agrees = robust.agreeing > 4 && robust.spread <= (ratioLocked_ ? 0.015 : 0.01) * robust.estimate;
  RatioHysteresis(agrees ? MatchSacredRatio(shownRatio_, ratioRaw_, ratioLocked_ ? lockedIndex_ : -1) : -1);
}

void PitchTracker::RatioHysteresis(int index) {
  // The count goes on while another ratio is locked, so one that has just pushed the old one out
  // with fifteen repeats locks on the next call.
  ratioRepeats_ = index == ratioIndex_ ? ratioRepeats_ + 1 : 1;
  ratioIndex_ = index;
  if (!ratioLocked_) {
    if (index >= 0 && ratioRepeats_ > kRatioLockRepeats) {
      ratioLocked_ = true;
      lockedIndex_ = index;
      releaseCount_ = 0;
    }
    return;
  }
  if (index == lockedIndex_) {
    releaseCount_ = 0;
  } else if (++releaseCount_ >= kRatioReleaseCount) {
    ratioLocked_ = false;
    lockedIndex_ = -1;
  }
}

void PitchTracker::ClearLock() {
  pitchLocked_ = false;
  stableFrames_ = unstableFrames_ = 0;
}

void PitchTracker::ClearRatio() {
  shownRatio_ = 0;
  ratioRaw_ = false;
  ratioIndex_ = lockedIndex_ = -1;
  ratioRepeats_ = releaseCount_ = 0;
  ratioLocked_ = false;
}

PitchHints PitchTracker::Hints(float binauralHz) const {
  PitchHints hints;
  if (!valuesValid_) return hints;
  if (shownMode_ == PitchDisplay::kLeftRight) {
    if (shown_[0] > 0) hints.Add(shown_[0]);
    // The test keeps the hint above zero; a right channel without a pitch has 0 here and adds
    // none.
    if (binauralHz < shown_[1]) hints.Add(shown_[1] - binauralHz);
    return hints;
  }
  for (int i = 0; i < VoiceCountForMode(shownMode_); ++i)
    if (shown_[i] > 0) hints.Add(shown_[i]);
  return hints;
}
