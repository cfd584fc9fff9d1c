#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/scalar.h"

namespace kvnode {

/// The part of a sample that a note plays, in shares of the sample's length.
struct PlayWindow {
  double start = 0, width = 1;

  /// An end that does not lie after the start gives the narrowest window at the start.
  static PlayWindow Between(float start, float end) {
    constexpr double kNarrowest = 1e-4;
    const double first = std::min<double>(Clamp01(start), 1 - kNarrowest);
    return {first, std::max(Clamp01(end) - first, kNarrowest)};
  }
};

/// How a phase, which only ever runs forward from 0 to 1, travels through the play window.
class OscSampleLoop {
 public:
  /// In the order of the "Loop" parameters.
  enum class Mode { Loop, OneShot, Reverse, LoopReverse, PingPong };

  OscSampleLoop() = default;
  /// `crossfade` is a share of the window.
  OscSampleLoop(int choice, float crossfade)
      : mode_(static_cast<Mode>(std::clamp(choice, 0, static_cast<int>(Mode::PingPong)))) {
    constexpr float kShortestCrossfade = 0.001f, kLongestCrossfade = 0.5f;
    const bool hasSeam = mode_ == Mode::Loop || mode_ == Mode::LoopReverse;
    if (hasSeam && crossfade > kShortestCrossfade) crossfade_ = Min(crossfade, kLongestCrossfade);
    if (IsReversed() || mode_ == Mode::PingPong) {
      turnPhase_ = IsReversed() ? 0 : 0.5;
      turnPlace_ = 1;
      slope_ = -Crossings();
    }
  }

  Mode GetMode() const { return mode_; }
  bool Loops() const { return mode_ != Mode::OneShot && mode_ != Mode::Reverse; }
  /// How often the phase crosses the window on its way from 0 to 1.
  double Crossings() const { return mode_ == Mode::PingPong ? 2 : 1; }

  /// The phases from `SeamStart()` on fade into those from 0 on, so the next round starts that much later.
  double Crossfade() const { return crossfade_; }
  double SeamStart() const { return 1 - crossfade_; }

  /// Brings a phase that has run past 1 back; one that does not loop stays there.
  double Wrap(double phase) const {
    if (phase < 1) return phase;
    return Loops() ? Clamp01(crossfade_ + std::fmod(phase - 1, SeamStart())) : 1;
  }

  /// The place in the window, 0..1.
  double PlaceAt(double phase) const { return turnPlace_ + slope_ * std::abs(phase - turnPhase_); }
  /// The first phase that reaches a place.
  double PhaseAt(double place) const { return (IsReversed() ? 1 - place : place) / Crossings(); }

 private:
  bool IsReversed() const { return mode_ == Mode::Reverse || mode_ == Mode::LoopReverse; }

  Mode mode_ = Mode::Loop;
  double crossfade_ = 0;
  /// Every path is a V, or one arm of it. Without a branch, eight places are worked out at once.
  double turnPhase_ = 0, turnPlace_ = 0, slope_ = 1;
};

}  // namespace kvnode
