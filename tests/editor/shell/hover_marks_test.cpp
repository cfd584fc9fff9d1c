#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/fxdisplays/editor_rig.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/sampler/sampler_section.h"
#include "editor/widgets/tab_strip.h"
#include "model/params/param_ids.h"

namespace {

/// How a move of the pointer onto a control or off it left the control's part of the window.
struct HoverLook {
  bool marked = false;  ///< something asked for that part to be drawn again
  bool changed = false;
};

class HoverMarks : public test::EditorRig {
 protected:
  static constexpr ui::Point kAway{5, 890};

  /// Moves the pointer to `to` and compares `area` of the picture with `before`.
  HoverLook MoveAndLook(ui::Point to, const ui::Rect& area, ui::Image& before) {
    user.MoveTo(to);
    HoverLook look;
    const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
    look.marked = std::ranges::any_of(dirty.Rects(), [&](const ui::Rect& rect) { return rect.Intersects(area); });
    ui::Image after = user.Screenshot();
    for (int y = std::max(0, static_cast<int>(area.top)); y < std::min(after.height, static_cast<int>(area.bottom));
         ++y)
      for (int x = std::max(0, static_cast<int>(area.left)); x < std::min(after.width, static_cast<int>(area.right));
           ++x)
        look.changed = look.changed || !(after.At(x, y) == before.At(x, y));
    before = std::move(after);
    return look;
  }

  /// Moves the pointer along `path` from away from each control in sight that it reaches at its middle, looking at
  /// the control's part of the window after each move; `path` gives the points on the control's bounds.
  void MoveOverEachControl(int page, const std::function<std::vector<ui::Point>(const ui::Rect&)>& path) {
    for (int i = 0; i < 10; ++i) user.Frame();
    std::vector<ui::ControlRef> shown;
    for (ui::Control* control : editor->GetScene().Root().All())
      if (control->IsVisible() && !control->Bounds().IsEmpty()) shown.push_back(control);
    for (const ui::ControlRef& ref : shown) {
      ui::Control* control = ref.Get();
      if (!control || !control->IsVisible()) continue;
      const ui::Rect bounds = control->Bounds();
      if (editor->GetScene().ControlAt(bounds.Centre()) != control) continue;
      user.MoveTo(kAway);
      for (int i = 0; i < 3; ++i) user.Frame();
      ui::Image picture = user.Screenshot();
      const ui::Rect area = control->DrawArea().Inset(-4);
      for (const ui::Point to : path(bounds)) {
        const HoverLook look = MoveAndLook(to, area, picture);
        EXPECT_TRUE(look.changed || !look.marked)
            << "page " << page << ": the pointer to " << to.x << ", " << to.y << " over " << typeid(*control).name()
            << " at " << bounds.left << ", " << bounds.top << " marked it and changed nothing";
      }
    }
  }

  editor::TabStrip& SamplerTabs() {
    for (const auto& section : editor->Controls().pages.Page(editor::PageKind::Sampler).Sections())
      if (auto* sample = dynamic_cast<editor::SampleSection*>(section.get())) return sample->Tabs();
    throw std::logic_error("no sample section");
  }
};

// On each page, the pointer moved onto the middle of every control that it reaches there and off it again: a control
// that marks itself for the hover changes its look, so that no picture goes to the screen that shows nothing new. Off
// the chosen page tab, the disabled undo, the sliders that show no value under the pointer and the sampler's tools
// that cannot be used yet are among those that change nothing.
TEST_F(HoverMarks, APointerOntoAndOffEachControlMarksItOnlyWhenItsLookChanges) {
  for (const int page : {0, 1, 2, 3}) {
    editor->Controls().pages.Show(page);
    MoveOverEachControl(page, [](const ui::Rect& bounds) { return std::vector{bounds.Centre(), kAway}; });
  }
}

// Across each control from one side to the other, at mid height: a control whose parts light under the pointer
// marks itself only where what it shows lit changes, and not over a part that shows nothing of the pointer (a chosen
// half, a title, a box lit wherever the pointer is over it). The sampler page is crossed again in PERFORM, and the
// effects page with the arpeggiators' card shown, as an oscillator sent to them shows it.
TEST_F(HoverMarks, APointerAcrossEachControlMarksItOnlyWhereItsLookChanges) {
  const struct {
    int page;
    bool perform = false, arpeggiators = false;
  } visits[] = {{0}, {1}, {1, true}, {2}, {3}, {2, false, true}};
  for (const auto& [page, perform, arpeggiators] : visits) {
    if (arpeggiators) Set(kOsc1ToArp, 1);
    editor->Controls().pages.Show(page);
    if (perform) user.Click(SamplerTabs().TabCell(editor::SamplerTabs::kPerform).Centre());
    MoveOverEachControl(page, [](const ui::Rect& bounds) {
      std::vector<ui::Point> path;
      for (const float across : {0.02f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.98f}) path.push_back(bounds.At(across, 0.5f));
      path.push_back(kAway);
      return path;
    });
  }
}

}  // namespace
