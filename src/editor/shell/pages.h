#pragma once

#include <array>

#include "ui/control.h"

/// The four tab pages. Each is a group that the page builders fill; only the shown one is visible.
class Pages {
 public:
  static constexpr int kCount = 4;
  static constexpr const char* kNames[kCount] = {"VOICE", "SAMPLER", "FX", "MATRIX"};
  static constexpr ui::Rect kTabBarRect{345, 2, 673, 62};
  static constexpr ui::Rect kPageRect{4, 64, 1588, 838};

  Pages() = default;
  explicit Pages(ui::Control& root);

  ui::Control& Page(int index) const { return *pages_[static_cast<size_t>(index)]; }
  int Shown() const { return shown_; }
  /// Indices past the last page show the last one; others show the first.
  void Show(int index);
  /// The page that a stored "last tab" opens.
  static int PageForLastTab(int lastTab);

 private:
  std::array<ui::Control*, kCount> pages_{};
  int shown_ = 0;
};
