#pragma once

#include <array>
#include <functional>

#include "ui/control.h"

namespace editor {
class EditorContext;
class TabStrip;
}  // namespace editor
struct LayoutState;

/// One page, which its builder fills. Whenever its rectangle is set it lays its children out with its layout.
class TabPage : public ui::Group {
 public:
  using Layout = std::function<void(TabPage& page, const ui::Rect& area)>;

  explicit TabPage(const ui::Rect& bounds) : Group(bounds) {}
  void SetLayout(Layout layout) { layout_ = std::move(layout); }
  /// Lays the children out again in the page's own rectangle.
  void Relayout() { SetBounds(Bounds()); }
  /// A page without children has nothing to lay out.
  void OnResize() override;

 private:
  Layout layout_;
};

/// The voice page also catches up, when it shows again, on a layout that it missed while hidden.
class VoiceTabPage final : public TabPage {
 public:
  VoiceTabPage(const ui::Rect& bounds, LayoutState& state) : TabPage(bounds), state_(state) {}
  /// At once while shown; else when it shows again.
  void RelayoutNowOrWhenShown();
  void OnVisibilityChanged(bool visible) override;

 private:
  LayoutState& state_;
};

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

  TabPage& Page(int index) const { return *pages_[static_cast<size_t>(index)]; }
  VoiceTabPage& VoicePage() const { return *voice_; }
  editor::TabStrip& Tabs() const { return *tabs_; }
  int Shown() const { return selected_ ? *selected_ : 0; }
  /// Indices past the last page show the last one; others show the first.
  void Show(int index) const;
  /// The page that a stored "last tab" opens.
  static int PageForLastTab(int lastTab);
  /// Every page lays itself out again, as after a change of what the pages show.
  void RelayoutAll() const;

 private:
  using PageList = std::array<TabPage*, kCount>;
  static void ShowOnly(const PageList& pages, int shown);

  PageList pages_{};
  VoiceTabPage* voice_ = nullptr;
  editor::TabStrip* tabs_ = nullptr;
  int* selected_ = nullptr;
};
