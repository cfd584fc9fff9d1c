#pragma once

#include <array>

#include "dsp/float8.h"
#include "dsp/scalar.h"
#include "engine/modulation/lfo.h"

namespace kvnode {

/// One LFO for each of the eight lanes of a voice group, with the smoothing of its output and its two stereo copies,
/// which lie half the lane's stereo offset ahead (left) and behind (right). Lanes are 0..7.
class LfoLanes8 {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // The thread that renders the group.
  void Reset();
  /// A lane's settings, seeds, restart and transport lock are those of its `Lfo`.
  Lfo& Lane(int lane) { return lanes_[lane]; }
  const Lfo& Lane(int lane) const { return lanes_[lane]; }
  /// The "Smooth" amount, 0..1.
  void SetSmooth(int lane, float amount);
  /// The phase between the stereo copies, -0.5..0.5 cycles.
  void SetStereo(int lane, float cycles) { stereoOffset_[lane] = FiniteOrZero(cycles); }
  /// Makes the lane's next value pass unsmoothed, for a new note.
  void RestartSmoothing(int lane);

  /// The next `samples` values.
  void Render(Float8* out, int samples);
  void Render(Float8* out, Float8* left, Float8* right, int samples);
  /// Moves on by `samples` at the cost of one, and returns the value reached.
  Float8 Advance(int samples);

  /// Some lane has a stereo offset. Without one the copies equal the value itself.
  bool HasStereo() const;
  /// The last values made. A `Render` without the copies sets them to the value itself.
  Float8 Values() const { return smoothing_[kMain].state; }
  Float8 Left() const { return smoothing_[kLeft].state; }
  Float8 Right() const { return smoothing_[kRight].state; }

 private:
  enum Copy { kMain, kLeft, kRight, kNumCopies };

  /// The one-pole smoothing of one copy of the output.
  struct Smoothing {
    Float8 state{};
    unsigned startedLanes = 0;
  };

  bool RunsAsVector() const;
  void RenderVector(Float8* out, float stereoShare, int samples) const;
  void RenderLanes(Float8* out, Float8* left, Float8* right, int samples);
  void CopyMainToSides();
  void Smooth(Copy copy, Float8* values, int count, Float8 coefficients);

  double sampleRate_ = 44100;
  std::array<Lfo, kLanes> lanes_;
  Float8 stereoOffset_{};
  Float8 smoothAmount_{};
  Float8 smoothCoefficient_{1.0f};
  std::array<Smoothing, kNumCopies> smoothing_;
};

}  // namespace kvnode
