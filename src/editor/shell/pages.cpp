#include "editor/shell/pages.h"

#include <algorithm>

namespace {

constexpr int kMaxLastTab = 7;

}  // namespace

Pages::Pages(ui::Control& root) {
  for (ui::Control*& page : pages_) page = &root.Add<ui::Group>(kPageRect);
  Show(0);
}

void Pages::Show(int index) {
  shown_ = std::clamp(index, 0, kCount - 1);
  for (int i = 0; i < kCount; ++i) Page(i).SetHidden(i != shown_);
}

int Pages::PageForLastTab(int lastTab) {
  return lastTab >= 1 && lastTab <= kMaxLastTab ? std::min(lastTab, kCount - 1) : 0;
}
