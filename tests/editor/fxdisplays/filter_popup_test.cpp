#include <gtest/gtest.h>

#include "editor_rig.h"

#include "editor/fxdisplays/filter_plot.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/modsources/live_value_strip.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/switches.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"

namespace {

using editor::TripleFilterPopup;

class FilterPopup : public test::EditorRig {
 protected:
  TripleFilterPopup* VoicePanel() {
    auto found = editor->Controls().pages.Page(0).All<TripleFilterPopup>();
    return found.empty() ? nullptr : found.front();
  }
  TripleFilterPopup* Floating() {
    auto found = editor->GetScene().Popups().All<TripleFilterPopup>();
    return found.empty() ? nullptr : found.front();
  }
  editor::ActionButton* PopOut() {
    for (auto* button : editor->Controls().pages.Page(0).All<editor::ActionButton>())
      if (button->Label() == "POP OUT") return button;
    return nullptr;
  }
};

TEST_F(FilterPopup, ThePlotNamesTheFilterAndTheNoteAsItShowsThem) {
  const struct {
    int model, type;
    bool slope24, phaserNegative;
    const char* expected;
  } cases[] = {{0, 0, false, false, "LP SVF 12dB"},
               {1, 1, true, false, "HP Ladder 24dB"},
               {4, 2, false, false, "BP Diode 24dB"},
               {24, 0, false, true, "Phaser Neg - 4-stage"},
               {24, 0, true, false, "Phaser Pos + 8-stage"},
               {31, 9, false, false, "? ? 12dB"},
               // The models' own names, in plain letters where the list's texts have signs.
               {12, 2, false, false, "BP Phi 12dB"},
               {18, 0, true, false, "LP Rt2 24dB"}};
  for (const auto& c : cases) {
    kvnode::FilterTone tone;
    tone.model = c.model;
    tone.type = c.type;
    tone.slope24 = c.slope24;
    tone.phaserNegative = c.phaserNegative;
    EXPECT_EQ(editor::FilterLabel(tone), c.expected) << c.model;
  }
  EXPECT_EQ(editor::NoteMarkerText(440), "A4 440Hz");
  EXPECT_EQ(editor::NoteMarkerText(32.7f), "C1 33Hz");
}

TEST_F(FilterPopup, TheVoicePageShowsAllThreeFiltersInItsFilterBand) {
  TripleFilterPopup* panel = VoicePanel();
  ASSERT_NE(panel, nullptr);
  user.Frame();
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->GetLayout(), TripleFilterPopup::Layout::Embedded);
  const ui::Rect plot = panel->PlotRect();
  EXPECT_TRUE(panel->Bounds().Contains(plot.Centre()));
  EXPECT_GT(plot.Height(), 120) << "tall enough for its level scale";
  EXPECT_LT(plot.Width(), panel->Bounds().Width() / 2) << "beside the filter's knobs, not over them";

  Set(kOsc1FiltBind, 1);
  Set(kOsc1F2Bind, 1);
  Set(kOsc1F3Bind, 1);
  user.Frame();
  for (int f = 0; f < 3; ++f) EXPECT_TRUE(panel->Plot().Shown(f)) << f;

  // It takes no clicks: a press on it reaches the knobs above it, and on its empty parts nothing at all.
  user.Click(plot.Centre());
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(Floating(), nullptr);
}

TEST_F(FilterPopup, PopsOutAsAWindowThatDragsItsControlsAndClosesOnAPressOutside) {
  user.Frame();
  editor::ActionButton* button = PopOut();
  ASSERT_NE(button, nullptr);
  user.Click(*button);
  user.Frame();
  TripleFilterPopup* floating = Floating();
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->IsVisible());
  EXPECT_TRUE(editor->GetScene().Root().Bounds().Contains(floating->Bounds().Centre()));

  // The first knob inside is the first filter's cutoff; it turns the parameter that the page shows.
  ui::Control* cutoff = floating->FindByParam(kFilterCutoff);
  ASSERT_NE(cutoff, nullptr);
  const double before = Synth().Params().Get(kFilterCutoff);
  user.Drag(cutoff->Bounds().Centre(), cutoff->Bounds().Centre() + ui::Point{0, 60});
  EXPECT_LT(Synth().Params().Get(kFilterCutoff), before);

  const ui::Rect knobBefore = cutoff->Bounds(), popupBefore = floating->Bounds();
  const ui::Point grip = floating->DragRect().Centre();
  user.Drag(grip, grip + ui::Point{-40, 25});
  EXPECT_FLOAT_EQ(floating->Bounds().left - popupBefore.left, -40);
  EXPECT_FLOAT_EQ(cutoff->Bounds().left - knobBefore.left, -40);
  EXPECT_FLOAT_EQ(cutoff->Bounds().top - knobBefore.top, 25);

  // A press beside it closes it, and a second pop-out opens a new one.
  user.Click({floating->Bounds().right + 30, floating->Bounds().bottom - 5});
  user.Frame();
  EXPECT_EQ(Floating(), nullptr);
  user.Click(*PopOut());
  ASSERT_NE(Floating(), nullptr);
  user.Click(Floating()->CloseRect().Centre());
  user.Frame();
  EXPECT_EQ(Floating(), nullptr);
}

// A type stored from another model shows, in the window's list and on the plot, as the type the ladder plays it as:
// its low-pass. The list offers the ladder's three.
TEST_F(FilterPopup, TheWindowsTypeListAndThePlotShowTheTypeTheModelPlays) {
  Set(kFilterType, 4);  // Peak, which a ladder plays as its low-pass
  Set(kFilterModel, 1);
  user.Click(*PopOut());
  user.Frame();
  TripleFilterPopup* floating = Floating();
  ASSERT_NE(floating, nullptr);
  auto* list = dynamic_cast<editor::Dropdown*>(floating->FindByParam(kFilterType));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items(), (std::vector<std::string>{"LP", "HP", "BP"}));
  EXPECT_EQ(list->ShownText(), "LP");
  ASSERT_TRUE(floating->Plot().Shown(0));
  EXPECT_EQ(editor::FilterLabel(floating->Plot().Shown(0)->tone), "LP Ladder 12dB");
  // Back on the state-variable filter, the stored peak is offered and shown again.
  Set(kFilterModel, 0);
  user.Frame();
  EXPECT_EQ(list->Items().size(), 6u);
  EXPECT_EQ(list->ShownText(), "Peak");
  EXPECT_EQ(editor::FilterLabel(floating->Plot().Shown(0)->tone), "Peak SVF 12dB");
  EXPECT_EQ(Synth().Params().Get(kFilterType), 4);
}

// Each model of each filter, the first chosen in the window's own model list: the window shows a model's type, slope,
// comb and vowel settings exactly where the page's filter panel shows them, greys its resonance where the page does,
// and its lists offer the page's rows and store the row chosen.
TEST_F(FilterPopup, TheWindowShowsAModelsSettingsAndListsAsThePageDoes) {
  user.Click(*PopOut());
  user.Frame();
  TripleFilterPopup* floating = Floating();
  ASSERT_NE(floating, nullptr);
  const auto seen = [](const ui::Control* c) {
    for (; c; c = c->Parent())
      if (!c->IsVisible()) return false;
    return true;
  };
  const auto onPage = [&](ParamId id) -> ui::Control* {
    for (ui::Control* c : editor->Controls().pages.Page(0).All())
      if (c->Param() == id && seen(c)) return c;
    return nullptr;
  };
  // A row of one of the window's lists, clicked as a hand would.
  const auto choose = [&](const editor::Dropdown& field, int row) {
    user.Click(field.FieldBox().Centre());
    auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
    ASSERT_NE(list, nullptr);
    for (int guard = 0; guard < 64 && row >= list->FirstRow() + list->VisibleRows(); ++guard)
      user.Wheel(list->Box().Centre(), -1);
    user.Click(list->RowRect(row).Centre());
    user.Frame();
    ASSERT_EQ(Floating(), floating) << "choosing a row keeps the window";
  };
  auto* models = dynamic_cast<editor::Dropdown*>(floating->FindByParam(kFilterModel));
  ASSERT_NE(models, nullptr);
  const auto& ids = kFilterIds;
  for (size_t f = 0; f < 3; ++f) {
    editor::VoiceTabsFor(editor->Context()).filter = static_cast<int>(f);
    for (int model = 0; model < 25; ++model) {
      if (f == 0) {
        choose(*models, model);
      } else {
        Set(ids.model[f], model);
      }
      user.Frame();
      ASSERT_EQ(Synth().Params().Get(ids.model[f]), model);
      std::vector<ParamId> modelled = {ids.type[f], ids.slope[f], ids.resonance[f]};
      if (f == 0) modelled.insert(modelled.end(), {ids.combFeedback[0], ids.combDamp[0], ids.vowel[0]});
      for (ParamId id : modelled) {
        const std::string where = "filter " + std::to_string(f + 1) + ", model " + std::to_string(model) + ", " +
                                  editor->Context().Params().Name(id);
        ui::Control* inWindow = floating->FindByParam(id);
        ASSERT_NE(inWindow, nullptr) << where;
        const ui::Control* page = onPage(id);
        EXPECT_EQ(seen(inWindow), page != nullptr) << where;
        if (page) {
          EXPECT_EQ(inWindow->IsInactive(), page->IsInactive()) << where;
        }
        const auto* pageList = dynamic_cast<const editor::Dropdown*>(page);
        const auto* list = dynamic_cast<const editor::Dropdown*>(inWindow);
        if (!list || !pageList) continue;
        EXPECT_EQ(list->Items(), pageList->Items()) << where;
        EXPECT_EQ(list->ShownText(), pageList->ShownText()) << where;
        // Each row of the first filter's lists, chosen in the window, is stored, and both it and the page show it.
        for (int row = 0; f == 0 && row < static_cast<int>(list->Items().size()); ++row) {
          choose(*list, row);
          EXPECT_EQ(Synth().Params().Get(id), row) << where << ", row " << list->Items()[static_cast<size_t>(row)];
          EXPECT_EQ(list->ShownText(), list->Items()[static_cast<size_t>(row)]) << where;
          EXPECT_EQ(pageList->ShownText(), list->ShownText()) << where;
        }
      }
    }
  }
}

TEST_F(FilterPopup, AClosedPopupStaysHiddenWhateverShowsIt) {
  auto* popup = dynamic_cast<TripleFilterPopup*>(Display(editor::DisplayKind::TripleFilterPopup, 0));
  ASSERT_NE(popup, nullptr);
  popup->Close();
  popup->SetHidden(false);
  user.Frame();
  EXPECT_TRUE(popup->IsHidden());
  popup->Open();
  user.Frame();
  EXPECT_FALSE(popup->IsHidden());
}

TEST_F(FilterPopup, TheStripListsTheWatchedFiltersMovedSettings) {
  TripleFilterPopup* panel = VoicePanel();
  ASSERT_NE(panel, nullptr);
  user.Frame();
  EXPECT_TRUE(panel->Strip().Cells().empty());
  const ParamId moved[] = {kF2Cutoff, kF2Res, kF2Drive, kF2Mix, kF2KeyTrk, kF2EnvAmt, kF2EnvDec, kF2EnvSus, kF2EnvRel};
  for (ParamId id : moved) {
    const auto range = editor->Context().Params().GetRange(id);
    Set(id, range.defaultValue == range.max ? range.min : range.max);
  }
  user.Frame();
  EXPECT_TRUE(panel->Strip().Cells().empty()) << "the first filter is watched";
  panel->SetWatchedFilter(1);
  int extra = 0;
  const auto cells = panel->Strip().Cells(&extra);
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(extra, 2);
  EXPECT_TRUE(cells[0].text.starts_with("Cut ")) << cells[0].text;
}

// A route to the watched filter's cutoff is traced over the plot while the sound plays; once nothing sounds the trace
// stands still with it, and the window rests.
TEST_F(FilterPopup, ItsTraceRestsWhileNothingSounds) {
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.6f);
  PlayFrames(30);
  EXPECT_EQ(RepaintsOver(60), 0) << "no note yet";
  host.NoteOn(60, 100);
  EXPECT_GT(RepaintsOver(15), 10) << "the trace runs with the note";
  host.NoteOff(60);
  PlayFrames(150);
  EXPECT_EQ(RepaintsOver(60), 0) << "after the note";
}

}  // namespace
