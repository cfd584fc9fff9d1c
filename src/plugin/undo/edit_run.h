#pragma once

#include <chrono>
#include <optional>

#include "model/params/param_ids.h"

/// Decides which edits belong to one undo step: those of one drag, and those of one parameter or of the matrix for as
/// long as each follows the one before closely.
class EditRun {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLongestPause{500};

  struct Edit {
    std::optional<ParamId> param;  ///< Nothing for the matrix and whatever else is no parameter.
    std::optional<int> drag;       ///< See `Plugin::CurrentDrag`.
    Clock::time_point time;
  };

  /// One drag is one step however long it lasts, also where it rests for longer than the pause between its edits,
  /// because it is one gesture from press to release, and one undo should take it back whole.
  bool IsContinuedBy(const Edit& edit) const {
    if (!last_) return false;
    if (edit.drag && edit.drag == last_->drag) return true;
    return edit.time - last_->time < kLongestPause && edit.param == last_->param;
  }
  void Add(const Edit& edit) { last_ = edit; }
  void End() { last_.reset(); }

 private:
  std::optional<Edit> last_;
};
