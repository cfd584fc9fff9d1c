#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "editor/pages/page_frame.h"
#include "editor/pages/page_kind.h"
#include "editor/pages/section.h"
#include "ui/control.h"

namespace editor {
class EditorContext;
class TabStrip;
}  // namespace editor
struct LayoutState;

/// One page, which its builder fills with sections. Whenever its rectangle is set it lays its children out with its
/// layout (by default each section in the whole page, in the order they were added), then syncs its sections.
class TabPage : public ui::Group {
 public:
  using Layout = std::function<void(TabPage& page, const ui::Rect& area)>;

  TabPage(editor::EditorContext& context, editor::PageKind kind, const ui::Rect& bounds)
      : Group(bounds), context_(context), kind_(kind) {}

  editor::PageKind Kind() const { return kind_; }
  editor::EditorContext& Context() const { return context_; }

  /// Adds a section and builds it. The page owns it; it lives as long as the controls it made.
  template <class T, class... Args>
  T& AddSection(Args&&... args) {
    auto section = std::make_unique<T>(context_, std::forward<Args>(args)...);
    T& added = *section;
    sections_.push_back(std::move(section));
    added.Build(*this);
    return added;
  }
  const std::vector<std::unique_ptr<editor::Section>>& Sections() const { return sections_; }
  /// Lays every section out in `area`, in the order they were added.
  void LayoutSections(const ui::Rect& area) const;
  void SyncSections() const;
  /// A few times a second, while shown.
  void SlowTick() const;

  void SetLayout(Layout layout) { layout_ = std::move(layout); }
  /// Lays the children out again in the page's own rectangle.
  void Relayout() { SetBounds(Bounds()); }
  /// A page without children has nothing to lay out. While one of its controls is held, the page waits for its
  /// release: a gesture stays with the control that began it, where it began.
  void OnResize() override;
  void OnVisibilityChanged(bool visible) override;
  void Tick() override;

 private:
  bool HoldsPress() const;

  editor::EditorContext& context_;
  const editor::PageKind kind_;
  Layout layout_;
  bool layoutPending_ = false;
  // Before the children in the page's life: sections end first, and touch no control as they do.
  std::vector<std::unique_ptr<editor::Section>> sections_;
};

/// The voice page also catches up, when it shows again, on a layout that it missed while hidden.
class VoiceTabPage final : public TabPage {
 public:
  VoiceTabPage(editor::EditorContext& context, const ui::Rect& bounds, LayoutState& state)
      : TabPage(context, editor::PageKind::Voice, bounds), state_(state) {}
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
  static constexpr int kCount = editor::kPageCount;
  static constexpr const char* const* kNames = editor::kPageNames;
  static constexpr ui::Rect kTabBarRect{345, 2, 673, 62};
  static constexpr ui::Rect kPageRect = editor::kPageRect;

  Pages() = default;
  Pages(editor::EditorContext& context, ui::Control& root);

  TabPage& Page(int index) const { return *pages_[static_cast<size_t>(index)]; }
  TabPage& Page(editor::PageKind kind) const { return Page(editor::PageIndex(kind)); }
  VoiceTabPage& VoicePage() const { return *voice_; }
  editor::TabStrip& Tabs() const { return *tabs_; }
  int Shown() const { return selected_ ? *selected_ : 0; }
  /// Indices past the last page show the last one; others show the first.
  void Show(int index) const;
  /// The page that a stored "last tab" opens.
  static int PageForLastTab(int lastTab);
  /// Every page lays itself out again, as after a change of what the pages show.
  void RelayoutAll() const;
  /// Every section of every page, shown or hidden.
  void ForEachSection(const std::function<void(editor::Section&)>& visit) const;
  /// The shown page's slow tick.
  void SlowTick() const;

 private:
  using PageList = std::array<TabPage*, kCount>;
  static void ShowOnly(const PageList& pages, int shown);

  PageList pages_{};
  VoiceTabPage* voice_ = nullptr;
  editor::TabStrip* tabs_ = nullptr;
  int* selected_ = nullptr;
};
