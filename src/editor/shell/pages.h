#pragma once

#include <array>

#include "ui/control.h"

namespace editor {
class EditorContext;
class TabStrip;
}  // namespace editor

/// The four tab pages with their tab strip. Each page is a group that the page builders fill; only the shown one is
/// visible. Which one that is lives in the window's context, so that a rebuilt layout shows the same page.
class Pages {
 public:
  static constexpr int kCount = 4;
  static constexpr const char* kNames[kCount] = {"VOICE", "SAMPLER", "FX", "MATRIX"};
  static constexpr ui::Rect kTabBarRect{345, 2, 673, 62};
  static constexpr ui::Rect kPageRect{4, 64, 1588, 838};

  Pages() = default;
  Pages(editor::EditorContext& context, ui::Control& root);

  ui::Control& Page(int index) const { return *pages_[static_cast<size_t>(index)]; }
  editor::TabStrip& Tabs() const { return *tabs_; }
  int Shown() const { return selected_ ? *selected_ : 0; }
  /// Indices past the last page show the last one; others show the first.
  void Show(int index) const;
  /// The page that a stored "last tab" opens.
  static int PageForLastTab(int lastTab);

 private:
  using PageList = std::array<ui::Control*, kCount>;
  static void ShowOnly(const PageList& pages, int shown);

  PageList pages_{};
  editor::TabStrip* tabs_ = nullptr;
  int* selected_ = nullptr;
};
