#include "editor/shell/pages.h"

#include <algorithm>
#include <utility>

#include "editor/shell/layout_state.h"
#include "editor/widgets/tab_strip.h"

namespace {

constexpr int kMaxLastTab = 7;
// Of the tabs' height, as the tab strip draws them.
constexpr float kTabRoundness = 0.4f;

/// The page shown in a window.
struct PageSelection {
  int index = 0;
};

}  // namespace

void TabPage::OnResize() {
  if (layout_ && !Children().empty()) layout_(*this, Bounds());
}

void VoiceTabPage::RelayoutNowOrWhenShown() {
  if (IsHidden()) {
    state_.voicePageNeedsLayout = true;
    return;
  }
  state_.voicePageNeedsLayout = false;
  Relayout();
}

void VoiceTabPage::OnVisibilityChanged(bool visible) {
  if (visible && std::exchange(state_.voicePageNeedsLayout, false)) Relayout();
}

Pages::Pages(editor::EditorContext& context, ui::Control& root) : selected_(&context.State<PageSelection>().index) {
  voice_ = &root.Add<VoiceTabPage>(kPageRect, LayoutStateFor(context));
  pages_[0] = voice_;
  for (size_t i = 1; i < kCount; ++i) pages_[i] = &root.Add<TabPage>(kPageRect);
  tabs_ = &root.Add<editor::TabStrip>(context, kTabBarRect, std::vector<std::string>(kNames, kNames + kCount),
                                      *selected_, [pages = pages_](int tab) { ShowOnly(pages, tab); });
  root.Add<editor::TabSelFrame>(
      context, kTabBarRect, kCount, [selected = selected_] { return *selected; }, kTabRoundness);
  Show(*selected_);
}

void Pages::Show(int index) const {
  if (!selected_) return;
  *selected_ = std::clamp(index, 0, kCount - 1);
  ShowOnly(pages_, *selected_);
  tabs_->SetDirty();
}

void Pages::ShowOnly(const PageList& pages, int shown) {
  for (int i = 0; i < kCount; ++i) pages[static_cast<size_t>(i)]->SetHidden(i != shown);
}

void Pages::RelayoutAll() const {
  for (TabPage* page : pages_)
    if (page) page->Relayout();
}

int Pages::PageForLastTab(int lastTab) {
  return lastTab >= 1 && lastTab <= kMaxLastTab ? std::min(lastTab, kCount - 1) : 0;
}
