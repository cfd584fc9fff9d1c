#pragma once

#include "base/fixed_vector.h"
#include "dsp/smoothed.h"
#include "dsp/stereo_span.h"
#include "engine/core/sub_block.h"

namespace kvnode {

/// The pan and the stereo width of the whole mix, which only modulation moves.
class MasterPanWidth {
 public:
  /// For one control chunk.
  struct Controls {
    int frames = 0;
    float pan = 0;          ///< -1..1.
    float width = 1;        ///< 0 is mono, 2 twice as wide.
    float widthFactor = 1;  ///< From the LFOs; it is smoothed less.
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void AddChunk(const Controls& controls) { chunks_.Add(controls); }
  /// Takes the chunks added since the last call, which together cover `audio`.
  void Process(StereoSpan audio);

 private:
  void Pan(float pan, StereoSpan audio);
  void Widen(const Controls& controls, StereoSpan audio);

  FixedVector<Controls, kMaxSubBlock> chunks_;
  Smoothed gainLeft_, gainRight_;
  Smoothed width_, appliedWidth_;
};

}  // namespace kvnode
