#pragma once

#include "dsp/scalar.h"
#include "engine/voice/lanes.h"

namespace kvnode {

/// Leads a control signal from held values over to its own course, after its origin was switched.
class LaneCrossfade {
 public:
  enum class Law { Straight, Eased };

  void Prepare(int frames, Law law) {
    frames_ = frames;
    law_ = law;
    Stop();
  }
  void Start(Float8 from) {
    from_ = from;
    framesLeft_ = frames_;
  }
  void Stop() { framesLeft_ = 0; }
  bool IsRunning() const { return framesLeft_ > 0; }

  void Apply(LaneSignal& signal, int frames) {
    if (!IsRunning()) return;
    Float8* values = signal.Expand(frames);
    for (int frame = 0; frame < frames && IsRunning(); ++frame) {
      const float progress = 1 - static_cast<float>(--framesLeft_) / static_cast<float>(frames_);
      values[frame] = Lerp(from_, values[frame], law_ == Law::Eased ? SmoothStep(progress) : progress);
    }
  }

 private:
  Float8 from_{};
  int frames_ = 1, framesLeft_ = 0;
  Law law_ = Law::Straight;
};

}  // namespace kvnode
