#pragma once

namespace kvnode {

/// The portamento of one oscillator, as a distance in octaves from the note it is heading for.
class Glide {
 public:
  void StartFrom(float octaves) {
    start_ = octaves_ = octaves;
    progress_ = 0;
  }

  /// Moves on by `seconds`. A glide covers 99 % of its way in `glideMs`; one shorter than 0.5 ms is over at once.
  /// `curve` is the "Glide Curve" choice.
  void Advance(float seconds, float glideMs, int curve);

  float Octaves() const { return octaves_; }

  static constexpr float kShortestMs = 0.5f;

 private:
  float start_ = 0, octaves_ = 0;
  double progress_ = 0;
};

}  // namespace kvnode
