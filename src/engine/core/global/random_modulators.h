#pragma once

#include <array>

#include "dsp/xorshift.h"
#include "engine/core/settings/source_settings.h"

namespace kvnode {

struct TestParams;

/// The sources "Random 1" to "Random 4". One that no route reads stands still and gives 0. Audio thread.
class RandomModulators {
 public:
  void Reset() { *this = {}; }
  /// The sources that are synced to notes draw a new value in the next step.
  void NoteOn() { noteTriggered_ = true; }
  /// Moves on by `seconds` and writes `params.performance.random`.
  void Advance(float seconds, TestParams& params);

 private:
  struct Generator {
    float phase = 0;
    float previous = 0, target = 0;
    float smoothed = 0;
  };

  float Draw(int mode, float previous, float chaos);

  /// Staggered, so that sources at one rate do not all change together.
  std::array<Generator, kNumRandomSources> generators_{{{0}, {0.25f}, {0.5f}, {0.75f}}};
  Xorshift32 random_;
  float golden_ = 0;
  bool noteTriggered_ = false;
};

}  // namespace kvnode
