#pragma once

#include <cstdint>
#include <string>

/// A short notice for the banner over the editor, such as a loaded tuning or a refused file. Main thread.
class NoticeBoard {
 public:
  static constexpr double kUsualSeconds = 6;

  void Show(std::string text, int64_t nowMs, double seconds = kUsualSeconds) {
    text_ = std::move(text);
    expiresMs_ = nowMs + static_cast<int64_t>(seconds * 1000);
    ++serial_;
  }
  /// Null once it has expired.
  const std::string* Current(int64_t nowMs) const { return !text_.empty() && nowMs < expiresMs_ ? &text_ : nullptr; }
  /// Changes with every notice, also one of the same text.
  int Serial() const { return serial_; }

 private:
  std::string text_;
  int64_t expiresMs_ = 0;
  int serial_ = 0;
};
