/*
 * Drives a built editor through its pages, tabs and oscillator sources, selecting items in the
 * visible dropdowns and measuring the text drawn in their fields. WalkTabs clicks through the tab
 * strips and hands each resulting view to CheckShown, which picks items and calls Draw to compare
 * text with field. Failures collect in a map and are reported once at the end, so a run lists them
 * together. Two sets carry state across the walk: one stops a tab being clicked twice, the other
 * stops a list being walked twice with the same items.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/fx/fx_rack.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/tab_strip.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"
#include "ui/canvas.h"

namespace {

using editor::Dropdown;
using editor::PageKind;

// The room beside the chevron ends half a unit past the field's tight margin, 19 units left of the box's right edge;
// the chevron's ink begins at 16.7.
constexpr float kChevronRoom = 18.5f;

/// Every closed list of the built editor, on every page and tab, shows each of its items at every scale, with the
/// standard and the larger labels; what the field draws is measured as the toolkit measures it.
class DropdownFit : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
  }
  // The centre point decides: a control half scrolled out still counts while its centre lies
  // inside the child clip of every ancestor.
  static bool Seen(const ui::Control& control) {
    if (!control.IsVisible() || control.Bounds().IsEmpty()) return false;
    for (const ui::Control* up = control.Parent(); up; up = up->Parent())
      if (!up->IsVisible() || !up->ChildClip().Contains(control.Bounds().Centre())) return false;
    return true;
  }
  std::vector<Dropdown*> ShownLists() {
    std::vector<Dropdown*> lists;
    for (Dropdown* d : editor->GetScene().Root().All<Dropdown>())
      if (Seen(*d) && d->Items().size() > 0) lists.push_back(d);
    return lists;
  }
  std::vector<double> AllValues() {
    std::vector<double> values(kNumParams);
    for (int p = 0; p < kNumParams; ++p) values[static_cast<size_t>(p)] = Synth().Params().Get(static_cast<ParamId>(p));
    return values;
  }
  // Writes back only the parameters that differ from the snapshot, whose index is the ParamId,
  // then runs a frame so the editor settles before the next pass.
  void Restore(const std::vector<double>& values) {
    for (int p = 0; p < kNumParams; ++p)
      if (Synth().Params().Get(static_cast<ParamId>(p)) != values[static_cast<size_t>(p)])
        Set(static_cast<ParamId>(p), values[static_cast<size_t>(p)]);
    user.Frame();
  }

  /// Shows item k of every shown list not yet walked (its last where it has fewer), draws, and checks each field's
  /// text.
  void CheckShown(const std::string& state) {
    std::vector<Dropdown*> fresh;
    // The key includes the item texts, so a list whose items change is walked again, while one met
    // again unchanged on another tab or scroll step is skipped.
    for (Dropdown* d : ShownLists())
      if (walked_.insert({d, d->Param(), d->Items()}).second) fresh.push_back(d);
    if (fresh.empty()) return;
    size_t most = 0;
    for (const Dropdown* d : fresh) most = std::max(most, d->Items().size());
    // Selecting items edits parameters, which can change what else is shown. The snapshot lets
    // each pass start from the same state.
    const std::vector<double> before = AllValues();
    // Three scales by two label sizes give six passes, so a list of 5 enabled items is drawn in 30
    // rounds.
    for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale})
      for (const bool large : {false, true}) {
        editor->GetScene().SetDrawScale(scale);
        editor->GetScene().SetLargeLabels(large);
        for (size_t k = 0; k < most; ++k) {
          std::vector<Dropdown*> shown;
          // Visibility is asked again for each item because an earlier selection may have hidden
          // the list. Disabled items are passed over, and a list with 3 items sits out from k = 3
          // on.
          for (Dropdown* d : fresh)
            if (Seen(*d) && k < d->Items().size() && !d->IsItemDisabled(static_cast<int>(k))) {
              d->SelectIndex(static_cast<int>(k));
              shown.push_back(d);
            }
          user.Frame();
          Draw(state + " at " + std::to_string(scale) + (large ? " large" : ""), shown);
        }
        Restore(before);
      }
    editor->GetScene().SetDrawScale(1);
    editor->GetScene().SetLargeLabels(false);
    user.Frame();
  }
  void Draw(const std::string& state, const std::vector<Dropdown*>& lists) {
    std::vector<ui::Rect> boxes;
    for (const Dropdown* d : lists) boxes.push_back(d->FieldBox());
    // The watch refers to boxes, so boxes is declared first and outlives it. It must also stay
    // alive until the screenshot below has drawn the fields.
    const ui::TextWatch watch([&](const ui::DrawnText& drawn) {
      for (const ui::Rect& field : boxes) {
        if (!field.Contains(drawn.box.Centre())) continue;
        const std::string text(drawn.text);
        const float width = ui::TextWidth(text, drawn.size, drawn.font);
        const float right = field.right - kChevronRoom;
        ++checked_;
        // For a field from 10 to 110 the text must end by 91.5. Text starting at 14 passes at 77.5
        // wide and fails at 77.6, as the 0.01 only absorbs rounding.
        if (drawn.box.left < field.left || drawn.box.left + width > right + 0.01f) {
          char where[200];
          std::snprintf(where, sizeof where, "%s: %.1f wide at size %.2f from %.1f, room to %.1f (field %.0f..%.0f)",
                        state.c_str(), width, drawn.size, drawn.box.left, right, field.left, field.right);
          // The key is text plus field position, and emplace keeps the first entry, so the same
          // text failing at several scales is reported once, with the first state that showed it.
          faults_.emplace(text + " @" + std::to_string(static_cast<int>(field.left)) + "," +
                              std::to_string(static_cast<int>(field.top)),
                          where);
        }
        return;
      }
    });
    // Marks the fields for redrawing, so that their text passes through the watch even where the
    // selection did not change.
    for (Dropdown* d : lists) d->SetDirty();
    (void)user.Screenshot();
  }
  void WalkTabs(const std::string& state, int depth = 1) {
    CheckShown(state);
    std::vector<editor::TabStrip*> strips;
    for (editor::TabStrip* strip : editor->GetScene().Root().All<editor::TabStrip>())
      if (Seen(*strip)) strips.push_back(strip);
    for (editor::TabStrip* strip : strips)
      for (int tab = 0; tab < strip->TabCount(); ++tab) {
        // The strips were gathered before any click, and a click can hide one of them, so each is
        // tested again before its cell is used.
        if (!Seen(*strip) || !visitedTabs_.insert({strip, tab}).second) continue;
        user.Click(strip->TabCell(tab).Centre());
        const std::string here = state + " / tab " + std::to_string(tab);
        // At depth 0 a tab's lists are checked without looking for further strips, which bounds
        // the recursion.
        if (depth > 0)
          WalkTabs(here, depth - 1);
        else
          CheckShown(here);
      }
  }

  // Order matters from here: the editor is built from the host's plug-in instance and the driver
  // from the editor's scene, and destruction runs in reverse.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  std::set<std::pair<const editor::TabStrip*, int>> visitedTabs_;
  std::set<std::tuple<const Dropdown*, int, std::vector<std::string>>> walked_;
  std::map<std::string, std::string> faults_;
  int checked_ = 0;
};

// No item of any list runs into the chevron or out of the field's box, at the smallest, standard and largest scale.
TEST_F(DropdownFit, EveryItemOfEveryListFitsBesideItsChevron) {
  for (int fx = 0; fx < kNumFx; ++fx)
    if (const FxSendInfo* sends = FindFxSends(static_cast<FxId>(fx))) Set(sends->masterSwitch, 1);
  for (PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Matrix}) {
    editor->Controls().pages.Show(editor::PageIndex(kind));
    user.Frame();
    WalkTabs(editor::kPageNames[editor::PageIndex(kind)]);
  }
  // The oscillators' other sources show the lists of their sample and granular panels.
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  for (int source = 1; source <= 2; ++source) {
    for (int osc = 0; osc < 3; ++osc) Set(kOscIds.source[osc], source);
    // Without this the tabs clicked during the page walk would be skipped. The walked lists are
    // kept, so only new lists or new items are checked.
    visitedTabs_.clear();
    user.Frame();
    WalkTabs("VOICE source " + std::to_string(source), 0);
  }
  // The FX page with a card for every effect, scrolled through by the wheel.
  for (const FxSendInfo& sends : kFxSends) Set(sends.oscSends[0], 1);
  editor->GetScene().SetDrawScale(1);
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
  user.Frame();
  editor::FxRackSection* rack = nullptr;
  for (const auto& section : editor->Controls().pages.Page(PageKind::Fx).Sections())
    if (auto* found = dynamic_cast<editor::FxRackSection*>(section.get())) rack = found;
  ASSERT_NE(rack, nullptr);
  for (int step = 0; step < 60; ++step) {
    CheckShown("FX at " + std::to_string(static_cast<int>(rack->Scroller().Offset())));
    const float before = rack->Scroller().Offset();
    user.Wheel(rack->Scroller().Viewport().Centre(), -2);
    // An offset the wheel no longer moves means the end of the rack; the 60 steps are only an
    // upper limit.
    if (rack->Scroller().Offset() == before) break;
  }
  for (const auto& [text, where] : faults_) ADD_FAILURE() << "\"" << text << "\" " << where;
  // Guards against a pass that checked almost nothing. The count is of list and item-set pairs, so
  // one dropdown can count more than once.
  EXPECT_GT(walked_.size(), 100u);
  std::printf("walked %zu lists, checked %d drawn field texts\n", walked_.size(), checked_);
}

}  // namespace
