#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// A short notice for the banner over the editor, such as a loaded tuning or a refused file. Main thread.
class NoticeBoard {
 public:
  static constexpr double kUsualSeconds = 6;

  void Show(std::string text, int64_t nowMs, double seconds = kUsualSeconds) {
    text_ = std::move(text);
    expiresMs_ = nowMs + static_cast<int64_t>(seconds * 1000);
    untilActions_.reset();
    ++serial_;
  }
  /// Stays until the user's count of actions (`ui::InputRouter::Actions`) is no longer `actions`.
  void ShowUntilAction(std::string text, uint64_t actions) {
    Show(std::move(text), 0, 0);
    expiresMs_ = INT64_MAX;
    untilActions_ = actions;
  }
  /// Ends a notice that waited for the user's next action.
  void ActionsSeen(uint64_t actions) {
    if (untilActions_ && *untilActions_ != actions) {
      expiresMs_ = 0;
      untilActions_.reset();
      ++serial_;
    }
  }
  /// Ends the notice shown, if one is.
  void Clear() {
    if (expiresMs_ == 0) return;
    expiresMs_ = 0;
    untilActions_.reset();
    ++serial_;
  }
  /// Null once it has expired.
  const std::string* Current(int64_t nowMs) const { return !text_.empty() && nowMs < expiresMs_ ? &text_ : nullptr; }
  /// Changes with every notice, also one of the same text.
  int Serial() const { return serial_; }

 private:
  std::string text_;
  int64_t expiresMs_ = 0;
  std::optional<uint64_t> untilActions_;
  int serial_ = 0;
};
