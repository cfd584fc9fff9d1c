#include "editor/shell/pages.h"

#include <algorithm>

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

Pages::Pages(editor::EditorContext& context, ui::Control& root) : selected_(&context.State<PageSelection>().index) {
  for (ui::Control*& page : pages_) page = &root.Add<ui::Group>(kPageRect);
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

int Pages::PageForLastTab(int lastTab) {
  return lastTab >= 1 && lastTab <= kMaxLastTab ? std::min(lastTab, kCount - 1) : 0;
}
