#pragma once

#include "ui/geometry.h"

namespace ui {

/// Turns the moves of a pointer that is put back again and again into one endless movement. Moves from before a jump
/// may still arrive after it was asked for, and with a tablet the jump never happens. All in pixels.
class PointerLock {
 public:
  explicit PointerLock(Point anchor) : anchor_(anchor), last_(anchor), position_(anchor) {}

  /// Takes a reported position. True when the pointer should now be put back on the anchor.
  bool Move(Point reported) {
    if (jumpPending_ && Distance(reported, anchor_) < Distance(reported, last_)) {
      jumpPending_ = false;
      last_ = anchor_;
    }
    position_ = position_ + reported - last_;
    last_ = reported;
    if (jumpPending_ || Distance(reported, anchor_) < kLeashPixels) return false;
    return jumpPending_ = true;
  }

  Point Anchor() const { return anchor_; }
  /// Where the pointer would be without the jumps.
  Point Position() const { return position_; }

 private:
  static constexpr float kLeashPixels = 24;

  Point anchor_, last_, position_;
  bool jumpPending_ = false;
};

}  // namespace ui
