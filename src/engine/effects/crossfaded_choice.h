#pragma once

#include <algorithm>
#include <utility>

#include "dsp/scalar.h"

namespace kvnode {

/// A choice between outputs that can be had side by side, and so changes by a crossfade of 10 ms. Going back turns the
/// fade round; a third choice waits for its end, since a fade started afresh from the middle of another would drop the
/// share of the choice that was fading out at once, which clicks.
template <class Choice>
class CrossfadedChoice {
 public:
  void Prepare(double sampleRate) { step_ = static_cast<float>(1 / std::max(1.0, kSeconds * sampleRate)); }
  void JumpTo(Choice choice) {
    previous_ = current_ = choice;
    share_ = 1;
  }

  /// Once a chunk.
  void Follow(Choice wanted) {
    if (!IsFading()) previous_ = current_;
    if (wanted == current_) return;
    if (!IsFading()) {
      current_ = wanted;
      share_ = 0;
    } else if (wanted == previous_) {
      std::swap(previous_, current_);
      share_ = 1 - share_;
    }
  }

  /// Once a sample: the share of the current choice in it.
  float NextShare() { return std::exchange(share_, Min(share_ + step_, 1)); }

  bool IsFading() const { return share_ < 1; }
  Choice Current() const { return current_; }
  /// Equal to the current choice from the first chunk after the fade.
  Choice Previous() const { return previous_; }

 private:
  static constexpr double kSeconds = 0.01;

  Choice previous_{}, current_{};
  float share_ = 1;
  float step_ = 1;
};

}  // namespace kvnode
