#pragma once

#include <cmath>

#include "editor/editor_context.h"

namespace editor {

/// What the engine reported of one destination when a control last asked to be drawn. The engine's report may come
/// after the picture, as with the host's first block after a sound arrived, and then no note moves it: a control that
/// redraws only while the sound plays, or only when the offset moves, asks again when the report differs from this.
class ShownModulation {
 public:
  /// Whether `now` lies `step` or more from what was taken in any of its figures, or the modulation came or went.
  bool Differs(const ModReadout& now, bool modulated, float step) const {
    const auto moved = [step](float a, float b) { return std::abs(a - b) >= step; };
    return modulated != modulated_ || moved(now.offset, shown_.offset) || moved(now.depth, shown_.depth) ||
           moved(now.low, shown_.low) || moved(now.high, shown_.high);
  }
  void Take(const ModReadout& now, bool modulated) {
    shown_ = now;
    modulated_ = modulated;
  }

 private:
  ModReadout shown_;
  bool modulated_ = false;
};

}  // namespace editor
