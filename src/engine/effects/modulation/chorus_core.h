#pragma once

#include <vector>

#include "dsp/delay_line.h"
#include "engine/effects/modulation/chorus_modulator.h"

namespace kvnode {

/// One channel of the chorus: a delay line with a tap for each voice, its feedback, and around it the compander,
/// saturation and dullness of a bucket-brigade chip.
class ChorusCore {
 public:
  /// The settings of the loop during one chunk.
  struct Loop {
    ChunkRamp feedback, brilliance, bbd;
    float dampingCoefficient, darkeningCoefficient;
  };

  // Set-up thread, audio stopped.
  /// `side` is 1 for the left channel and -1 for the right.
  void Prepare(double sampleRate, float side, float longestDelaySeconds);

  // Audio thread.
  void Reset();
  /// Replaces the input with the wet signal.
  void Process(const ChorusMotion& motion, const Loop& loop, float* samples, int frames);

 private:
  /// How the voices reach this channel. The lanes of absent voices have no gain.
  struct Voicing {
    Float8 gains;        ///< They add up to 1.
    Float8 offsetShare;  ///< The share of the stereo offset, with the sign of this side.
    float direction;     ///< -1 turns the sweep over.
  };

  Voicing VoicingFor(const ChorusMotion& motion) const;
  float LevelFor(const Voicing& voicing, float depth) const;
  /// The sum of the voices in sample `index`; `delays` receives where they were read.
  float ReadVoices(const ChorusMotion& motion, const Voicing& voicing, int index, Float8& delays) const;
  Float8 ReadCubic8(Float8 delays) const;
  void Write(float x);
  float Compress(float x, float bbd);
  float Expand(float y, float delay, float bbd) const;

  float side_ = 1;
  float decorrelatingDepth_ = 1;
  float envelopeCoefficient_ = 1;

  std::vector<float> ring_;  ///< Its first samples are repeated at the end, so that any four lie side by side.
  int mask_ = 0, writeIndex_ = 0;
  DelayLine envelopeLine_;
  OnePole<> envelope_, damping_, darkening_;
  float level_ = 0;  ///< 0 before the first chunk.
};

}  // namespace kvnode
