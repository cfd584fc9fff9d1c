/*
 * Builds the editor's pages and tabs in a window, and shows one page at a time. The chosen index
 * lives in the window's context, so a rebuilt `Pages` opens where the last one stood. Layout
 * passes from a page to its own layout function or its sections, followed by a sync. It is put off
 * while a control in the page is pressed, and for the voice page while that is hidden.
 */
#include "editor/shell/pages.h"

#include <algorithm>
#include <utility>

#include "editor/pages/page_builders.h"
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

// A page without children has nothing to place yet. During a press the layout is only noted, so
// that controls do not move under the pointer; `Tick` runs it after the release.
void TabPage::OnResize() {
  if (Children().empty()) return;
  if (HoldsPress()) {
    layoutPending_ = true;
    return;
  }
  layoutPending_ = false;
  layout_ ? layout_(*this, Bounds()) : LayoutSections(Bounds());
  SyncSections();
}

void TabPage::Tick() {
  if (layoutPending_ && !HoldsPress()) Relayout();
}

// Climbs from the pressed control through its parents, so a press on a deeply nested control
// counts too.
bool TabPage::HoldsPress() const {
  if (!IsAttached()) return false;
  for (const ui::Control* held = GetScene().Input().Pressed(); held; held = held->Parent())
    if (held == this) return true;
  return false;
}

void TabPage::OnVisibilityChanged(bool visible) {
  if (visible) SyncSections();
}

void TabPage::LayoutSections(const ui::Rect& area) const {
  for (const auto& section : sections_) section->Layout(area);
}

void TabPage::SyncSections() const {
  for (const auto& section : sections_) section->Sync();
}

void TabPage::SlowTick() const {
  for (const auto& section : sections_) section->SlowTick();
}

// Repeated calls while hidden leave just one flag, and so cost one layout when the page shows.
void VoiceTabPage::RelayoutNowOrWhenShown() {
  if (IsHidden()) {
    state_.voicePageNeedsLayout = true;
    return;
  }
  state_.voicePageNeedsLayout = false;
  Relayout();
}

void VoiceTabPage::OnVisibilityChanged(bool visible) {
  // The order of the test matters: the flag is taken only when the page becomes visible, so hiding
  // it again does not lose a pending layout.
  if (visible && std::exchange(state_.voicePageNeedsLayout, false))
    Relayout();
  else
    TabPage::OnVisibilityChanged(visible);
}

// Order matters here: the pages exist before their builders fill them, layout follows the
// builders, and the tabs exist before `Show` marks them dirty.
Pages::Pages(editor::EditorContext& context, ui::Control& root) : selected_(&context.State<PageSelection>().index) {
  using editor::PageKind;
  voice_ = &root.Add<VoiceTabPage>(context, kPageRect, LayoutStateFor(context));
  pages_[0] = voice_;
  for (const PageKind kind : {PageKind::Sampler, PageKind::Fx, PageKind::Matrix})
    pages_[static_cast<size_t>(editor::PageIndex(kind))] = &root.Add<TabPage>(context, kind, kPageRect);
  // A page shown for the first time would shade all its knobs' domes at once, at the click.
  for (TabPage* page : pages_) page->SetPreparedWhileHidden(true);
  editor::BuildVoicePage(Page(PageKind::Voice));
  editor::BuildSamplerPage(Page(PageKind::Sampler));
  editor::BuildFxPage(Page(PageKind::Fx));
  editor::BuildMatrixPage(Page(PageKind::Matrix));
  RelayoutAll();
  // The callback holds a copy of the page pointers rather than `this`, so it does not depend on
  // where the `Pages` object lives.
  tabs_ = &root.Add<editor::TabStrip>(context, kTabBarRect, std::vector<std::string>(kNames, kNames + kCount),
                                      *selected_, [pages = pages_](int tab) { ShowOnly(pages, tab); });
  root.Add<editor::TabSelFrame>(
      context, kTabBarRect, kCount, [selected = selected_] { return *selected; }, kTabRoundness);
  Show(*selected_);
}

// An index out of range goes to the nearest page: -1 shows the first, a too large one the last.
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

void Pages::ForEachSection(const std::function<void(editor::Section&)>& visit) const {
  for (TabPage* page : pages_)
    if (page)
      for (const auto& section : page->Sections()) visit(*section);
}

// Only the selected page's sections are ticked; hidden pages do no work here.
void Pages::SlowTick() const {
  if (selected_) pages_[static_cast<size_t>(*selected_)]->SlowTick();
}

// Values outside 1 to 7 give the first page, and those past the last page give the last. With four
// pages, 2 stays 2, 6 becomes 3 and 8 becomes 0.
int Pages::PageForLastTab(int lastTab) {
  return lastTab >= 1 && lastTab <= kMaxLastTab ? std::min(lastTab, kCount - 1) : 0;
}
