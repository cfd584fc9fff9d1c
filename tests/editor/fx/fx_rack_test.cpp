/*
 * Opens a real editor window over a plug-in instance held by a test host and drives its effects
 * page by simulated clicks, drags, wheel turns and menu choices. The fixture shows the page, and
 * tests then change parameters through Set, which edits the synth, tells the window and draws a
 * frame, so that a card's rectangle is up to date when it is read next. Pointer input travels the
 * other way, and its result is read back as a parameter value, as pixels of a screenshot or as
 * rendered sound. The geometry tests work out each expected rectangle again from the page's or the
 * card's own rectangle and compare it with what the controls report. Effects are brought in by
 * routing a source to them and taken out by clearing that send, so loops over the effects clear it
 * before they go on.
 */
#include "editor/fx/fx_rack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "editor/arp/arp_pattern_editor.h"
#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/fx/chain_strip.h"
#include "editor/fx/fx_arp_card.h"
#include "editor/fxdisplays/eq_display.h"
#include "editor/fxdisplays/eq_geometry.h"
#include "editor/header/history_button.h"
#include "editor/links/param_edits.h"
#include "editor/theme/palette.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "files/audio/wav_writer.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/effects/fx_order.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/matrix_store.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"
#include "ui/dialogs/menu_popup.h"

namespace {

using editor::FxRackSection;
using editor::PageKind;

// Compares the four edges one by one with a tolerance of a hundredth of a pixel, because the
// expected values are worked out again in floating point and may be rounded differently from the
// layout's. The text in `what` names the control, as a bare pair of coordinates would not tell
// which one moved.
void ExpectRect(const ui::Rect& got, const ui::Rect& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 0.01) << what;
  EXPECT_NEAR(got.top, want.top, 0.01) << what;
  EXPECT_NEAR(got.right, want.right, 0.01) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what;
}

// Holds the plug-in's host, the window on it and the simulated user for one test. GoogleTest
// builds a new fixture for each test, so routings and values set in one don't reach the next.
class FxRack : public test::LibraryFixture {
 protected:
  // Leaves the window on the effects page with one frame drawn, so that a test body can read
  // rectangles and click at once.
  void SetUp() override {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
    user.Frame();
  }
  // The instance belongs to the host and is the one the editor was built on, so a value edited
  // here and a value dragged in the window are the same value.
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  // Makes an edit as the host would, then tells the window about it directly instead of waiting
  // for a timer, and draws a frame so that the layout can follow. The value is in the parameter's
  // plain units, not normalized. The automation test at the end goes through the host itself
  // instead, since there the delivery is what is being tested.
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
    user.Frame();
  }
  // Reads on the same plain scale that Set writes: a switch is compared with 0.5 or with 0 and 1,
  // and a chooser's parameter with an index.
  double Value(ParamId id) { return Synth().Params().Get(id); }
  // Finds the rack by its type among the page's sections, so its place in the list does not
  // matter. It throws instead of returning null, which lets callers chain calls on the reference.
  // The page keeps ownership.
  FxRackSection& Rack() {
    for (const auto& section : editor->Controls().pages.Page(PageKind::Fx).Sections())
      if (auto* rack = dynamic_cast<FxRackSection*>(section.get())) return *rack;
    throw std::logic_error("no rack");
  }
  // Gives a reference into the rack, not a copy. Several tests hold it across Set calls and read
  // the new `rect` through it, which works only while the rack changes its cards in place.
  const FxRackSection::Card& Card(FxId id) { return Rack().Cards()[id]; }
  /// Every control of the page that can be seen and clicked.
  std::vector<const ui::Control*> Clickable() {
    std::vector<const ui::Control*> out;
    Collect(editor->Controls().pages.Page(PageKind::Fx), out);
    return out;
  }
  // Walks the tree depth first, adding a control before its descendants. A control of one of the
  // listed kinds is searched for children as well.
  static void Collect(const ui::Control& parent, std::vector<const ui::Control*>& out) {
    for (const auto& child : parent.Children()) {
      const ui::Control& control = *child;
      // Skipping here drops the whole subtree, so a visible child of a hidden parent is not
      // counted either.
      if (control.IsHidden() || control.Bounds().IsEmpty()) continue;
      // Panels, displays, the chain and the tab strips are left out on purpose: panels and some
      // displays have controls standing on them, and would count as overlaps in the pairwise
      // checks.
      if (dynamic_cast<const editor::Knob*>(&control) || dynamic_cast<const editor::Dropdown*>(&control) ||
          dynamic_cast<const editor::Slider*>(&control) || dynamic_cast<const editor::PowerPill*>(&control) ||
          dynamic_cast<const editor::MultiCheck*>(&control) || dynamic_cast<const editor::ActionButton*>(&control))
        out.push_back(&control);
      Collect(control, out);
    }
  }

  // The order of these three members matters. The editor is built on the synth that the host
  // holds, and the driver on the editor's scene. Members are destroyed in reverse, so the driver
  // goes first and the host last.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

// Follows an effect through both ways the add menu can answer: first with no source routed, when a
// list of sources opens, then with a source in place, when the rack scrolls to the card.
TEST_F(FxRack, AnEmptyRackShowsNoCardAndAddFxRoutesAnEffectSoItsCardAppears) {
  // An empty rectangle is how the rack says that an effect has no card. Nothing is routed at this
  // point, so this must hold for each listed effect.
  for (const editor::FxCardInfo& info : editor::FxCards()) EXPECT_TRUE(Card(info.id).rect.IsEmpty()) << info.title;
  // The master section rests at the foot of an empty rack, which has nothing to scroll.
  EXPECT_EQ(Rack().Scroller().MaxScroll(), 0);
  EXPECT_EQ(Rack().Master().rect.bottom, Rack().Scroller().Viewport().bottom);
  // The volume is the last of the master's knobs, which the next check confirms before the knob is
  // dragged.
  const editor::Knob* volume = Rack().Master().knobs.back();
  EXPECT_EQ(volume->Param(), kVolume);
  const double level = Value(kVolume);
  // The y axis grows downwards, so a drag by +30 turns the knob down and the level must fall.
  user.Drag(volume->Bounds().Centre(), volume->Bounds().Centre() + ui::Point{0, 30});
  user.Frame();
  EXPECT_LT(Value(kVolume), level);
  user.Click(*Rack().AddButton());
  user.ChooseMenuItem({"Reverb"});
  user.Frame();
  // The list of sources is looked up by type among the open popups, and the last match is kept.
  // The null check below stops the test before the panel is read.
  const editor::MultiSelectPopup* popup = nullptr;
  for (const auto& child : editor->GetScene().Popups().Children())
    if (auto* open = dynamic_cast<const editor::MultiSelectPopup*>(child.get())) popup = open;
  ASSERT_NE(popup, nullptr);
  std::optional<ui::Point> osc1;
  const ui::Rect panel = popup->Panel();
  // The popup answers which row lies under a point but is not asked for row rectangles, so the
  // test steps down the panel's centre line a pixel at a time until row 0 answers. The 4 px added
  // move the click from the row's first pixel into its body.
  for (float y = panel.top; y < panel.bottom && !osc1; ++y)
    if (popup->RowAt({panel.CentreX(), y}) == 0) osc1 = ui::Point{panel.CentreX(), y + 4};
  ASSERT_TRUE(osc1);
  user.Click(*osc1);
  user.Frame();
  // That the send of the first oscillator went on also confirms that row 0 of the list stands for
  // it.
  EXPECT_GE(Value(kOsc1ToReverb), 0.5);
  EXPECT_FALSE(Card(FxId::Reverb).rect.IsEmpty());
  EXPECT_FALSE(Card(FxId::Reverb).knobs.front()->Bounds().IsEmpty());
  // The list stays open after a choice, so it has to be closed here. Otherwise the next popup
  // found could be this one, which the check before the second click guards against.
  user.PressKey(ui::Key::Escape);

  // An effect that is in use: the rack scrolls to its card and its sources open at the card's own chooser.
  for (const FxSendInfo& sends : kFxSends) Set(sends.oscSends[0], 1);
  ASSERT_FALSE(editor->GetScene().TopPopup());
  user.Click(*Rack().AddButton());
  user.ChooseMenuItem({"Filter"});
  user.Frame();
  // With each effect routed, the filter's card does not fit beside the ones above it, so reaching
  // it means a scroll offset above zero.
  EXPECT_GT(Rack().Scroller().Offset(), 0);
  const ui::Control* chooser = Card(FxId::Filter).routing;
  ASSERT_FALSE(chooser->IsHidden());
  const auto* atCard = dynamic_cast<const editor::MultiSelectPopup*>(editor->GetScene().TopPopup());
  ASSERT_NE(atCard, nullptr);
  // The two centres need not agree, since the list may be pushed sideways to stay in the window.
  // Less than one panel width apart is enough to tell the card's chooser from the add button.
  EXPECT_LT(std::abs(atCard->Panel().CentreX() - chooser->Bounds().CentreX()), atCard->Panel().Width());
  // The list may open below the chooser or above it, so the smaller of the two gaps counts and
  // must be under 8 px.
  EXPECT_LT(std::min(std::abs(atCard->Panel().top - chooser->Bounds().bottom),
                     std::abs(atCard->Panel().bottom - chooser->Bounds().top)),
            8);
}

// The rack's ground, around and between its cards, is the dark blue of its panel colour, not the window's grey.
TEST_F(FxRack, TheRacksGroundIsItsPanelColour) {
  // The ground is tested in two steps: the drawn pixel against the palette's entry, then that
  // entry against fixed numbers. A wrong draw and a changed palette therefore fail on different
  // lines.
  const ui::Rect view = Rack().Scroller().Viewport();
  const ui::Image shot = user.Screenshot();
  // Left of the empty rack's notice, halfway down.
  const ui::Color ground = shot.At(static_cast<int>(view.left + 20), static_cast<int>(view.CentreY()));
  EXPECT_EQ(ground, editor->Context().GetPalette()[editor::Col::Panel7])
      << static_cast<int>(ground.r) << " " << static_cast<int>(ground.g) << " " << static_cast<int>(ground.b);
  EXPECT_EQ(editor->Context().GetPalette()[editor::Col::Panel7], ui::Rgb(12, 14, 24)) << "in Dark";
}

// The three cards are routed from three different sources, so the test also shows that a card does
// not depend on the first oscillator.
TEST_F(FxRack, CardsStackInRackOrderAndEachKnobTakesItsOwnParameter) {
  Set(kOsc1ToEq, 1);
  Set(kSampToReverb, 1);
  Set(kMiniToFxGate, 1);
  const auto& reverb = Card(FxId::Reverb);
  // The tops are gathered in the order that FxOrder gives, so a sorted list means that the
  // stacking follows it. The size check catches an effect that is missing from the order, which
  // would leave too few tops to prove anything.
  std::vector<float> tops;
  for (FxId id : FxOrder())
    if (id == FxId::Eq || id == FxId::Reverb || id == FxId::Gate) tops.push_back(Card(id).rect.top);
  ASSERT_EQ(tops.size(), 3u);
  EXPECT_TRUE(std::ranges::is_sorted(tops));
  for (FxId id : {FxId::Eq, FxId::Reverb, FxId::Gate}) EXPECT_FALSE(Card(id).rect.IsEmpty());
  EXPECT_TRUE(Card(FxId::Delay).rect.IsEmpty());

  // The onset sliders change their own parameters too.
  for (ui::Control* slider : reverb.onset) {
    const ParamId param = static_cast<ParamId>(slider->Param());
    const double before = Value(param);
    user.Drag(slider->Bounds().Centre(), slider->Bounds().Centre() + ui::Point{30, 0});
    user.Frame();
    EXPECT_NE(Value(param), before) << param;
  }
  for (editor::Knob* knob : reverb.knobs) {
    // A knob without a place has no centre to drag from, so it is passed over here. The test of
    // each card alone is the strict one and demands that none is hidden.
    if (knob->Bounds().IsEmpty()) continue;
    const double before = Value(static_cast<ParamId>(knob->Param()));
    // The drag goes towards the farther end of the range, so that the value has room to move. A
    // knob at 0.2 is dragged 40 px up and rises. One at 1 is dragged 40 px down, where a drag up
    // would leave it unchanged and fail the check.
    const float up = Synth().Params().GetNormalized(static_cast<ParamId>(knob->Param())) < 0.5 ? -40 : 40;
    user.Drag(knob->Bounds().Centre(), knob->Bounds().Centre() + ui::Point{0, up});
    user.Frame();
    EXPECT_NE(Value(static_cast<ParamId>(knob->Param())), before) << knob->Label();
  }
}

// Routes one effect at a time, so the card stands at the top of the rack without scrolling and its
// rectangle can be compared directly with the controls' positions on screen.
TEST_F(FxRack, EachCardAloneShowsEveryControlInItsOwnPlaceAndEachKnobTurnsItsOwnParameter) {
  for (const editor::FxCardInfo& info : editor::FxCards()) {
    // The pointer is dereferenced unchecked, so each effect in the card list must have an entry
    // among the sends. A card added without one breaks this loop.
    const FxSendInfo& sends = *FindFxSends(info.id);
    Set(sends.oscSends[0], 1);
    const auto& card = Card(info.id);
    ASSERT_FALSE(card.rect.IsEmpty()) << info.title;
    user.Screenshot("fx_card_" + std::string(info.chip));
    const auto shown = Clickable();
    // Starting the inner index at i + 1 checks each pair once and never a control against itself.
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds()))
            << info.title << ": " << shown[i]->Param() << " vs " << shown[j]->Param();
    // Every knob of the card is placed inside it and turns its own parameter, and nothing else.
    for (editor::Knob* knob : card.knobs) {
      ASSERT_FALSE(knob->IsHidden()) << info.title << " " << knob->Label();
      EXPECT_TRUE(card.rect.Contains(knob->Bounds().Centre())) << info.title << " " << knob->Label();
      const ParamId param = static_cast<ParamId>(knob->Param());
      const double before = Value(param);
      const float up = Synth().Params().GetNormalized(param) < 0.5 ? -40 : 40;
      user.Drag(knob->Bounds().Centre(), knob->Bounds().Centre() + ui::Point{0, up});
      user.Frame();
      EXPECT_NE(Value(param), before) << info.title << " " << knob->Label();
      // The value is put back so that the next knob is tried with the card as it started.
      // Otherwise one knob at a new setting could grey or move another.
      Synth().EditParam(param, before, ParamSource::Host);
    }
    // The choosers are checked for being shown and inside the card but not operated, since a click
    // would open a menu over the card.
    for (editor::Dropdown* chooser : card.choosers) {
      ASSERT_FALSE(chooser->IsHidden()) << info.title << " " << chooser->Param();
      EXPECT_TRUE(card.rect.Contains(chooser->Bounds().Centre())) << info.title << " " << chooser->Param();
    }
    // The previews and meters show inside the card, clear of its controls; the equalizer's band settings stand over
    // its display on purpose.
    std::vector<const ui::Control*> displays = {card.meter};
    if (info.id != FxId::Eq) displays.push_back(card.display);
    // The list `more` mixes controls with plain displays. What has no parameter is taken for a
    // display here; the rest, if of a clickable kind, is already in `shown`.
    for (const ui::Control* more : card.more)
      if (more && more->Param() == ui::kNoParam) displays.push_back(more);
    for (const ui::Control* display : displays) {
      // A card may have no meter or no display, in which case its pointer is null.
      if (!display) continue;
      ASSERT_FALSE(display->IsHidden()) << info.title;
      EXPECT_TRUE(card.rect.Contains(display->Bounds().Centre())) << info.title;
      for (const ui::Control* control : shown)
        EXPECT_FALSE(display->Bounds().Intersects(control->Bounds())) << info.title << ": " << control->Param();
    }
    EXPECT_EQ(card.panel->Icon(), info.icon) << info.title;
    // Clearing the send takes the card away before the next effect comes in. The check after it
    // reads the same reference, so it also proves that the rack updated the card in place.
    Set(sends.oscSends[0], 0);
    EXPECT_TRUE(card.rect.IsEmpty()) << info.title;
  }
}

// Takes the opposite case to the single cards: each effect is routed at once, so the rack is
// longer than its view and the wheel, the scroll bar and the knobs compete for the same pointer.
TEST_F(FxRack, AFullRackScrollsByTheWheelWithoutTurningTheKnobUnderThePointer) {
  user.Screenshot("fx_empty");
  for (const FxSendInfo& sends : kFxSends) Set(sends.oscSends[0], 1);
  // The wheel checks below prove nothing in a rack that cannot scroll, so the test stops here if
  // the content fits.
  ASSERT_GT(Rack().Scroller().MaxScroll(), 0);
  user.Screenshot("fx_full");
  // No two shown controls overlap, and each takes its own click.
  const auto shown = Clickable();
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds()))
          << shown[i]->Bounds().left << "," << shown[i]->Bounds().top << " vs " << shown[j]->Bounds().left << ","
          << shown[j]->Bounds().top;
  // The first knob of the equalizer lies under the pointer while the wheel turns. Its value must
  // stay exactly as it was, while the rack moves.
  const editor::Knob* knob = Card(FxId::Eq).knobs.front();
  const ui::Point under = knob->Bounds().Centre();
  const double before = Value(static_cast<ParamId>(knob->Param()));
  // A negative number of notches scrolls down the rack, so the offset grows from 0.
  user.Wheel(under, -3);
  user.Frame();
  EXPECT_EQ(Value(static_cast<ParamId>(knob->Param())), before);
  EXPECT_GT(Rack().Scroller().Offset(), 0);
  user.Screenshot("fx_full_scrolled");
  // The two scales are drawn for their pictures only. The scale goes back to 1 before the pointer
  // is used again.
  for (float scale : {0.7f, 1.6f}) {
    editor->GetScene().SetDrawScale(scale);
    user.Frame();
    user.Screenshot("fx_full_scale_" + std::to_string(static_cast<int>(scale * 100)));
  }
  editor->GetScene().SetDrawScale(1);
  // A hundred notches up are far more than the way back, so this also checks that the offset stops
  // at 0 and does not go below it.
  user.Wheel(under, 100);
  user.Frame();
  EXPECT_EQ(Rack().Scroller().Offset(), 0);

  // Over a chooser and over the gap between two cards the wheel scrolls too, and chooses nothing.
  const editor::Dropdown* chooser = Card(FxId::Eq).choosers.front();
  const double choice = Value(static_cast<ParamId>(chooser->Param()));
  user.Wheel(chooser->Bounds().Centre(), -2);
  user.Frame();
  EXPECT_EQ(Value(static_cast<ParamId>(chooser->Param())), choice);
  EXPECT_GT(Rack().Scroller().Offset(), 0);
  // The offset after the two notches over the chooser is the base for the next measurement, which
  // is why it is saved before the search for a gap.
  const float offset = Rack().Scroller().Offset();
  std::optional<ui::Point> gap;
  // Looks for a point 3 px under a card's visible foot, the middle of the 6 px between cards, and
  // inside the view. The card's own rectangle does not move with the scrolling, so Shown is used
  // to get the part that is on screen. If several cards qualify, the last one in the list is
  // taken.
  for (const editor::FxCardInfo& info : editor::FxCards()) {
    const ui::Rect shown = Rack().Scroller().Shown(Card(info.id).rect);
    if (!shown.IsEmpty() && shown.bottom + 3 < Rack().Scroller().Viewport().bottom)
      gap = {shown.CentreX(), shown.bottom + 3};
  }
  ASSERT_TRUE(gap);
  user.Wheel(*gap, -1);
  user.Frame();
  // Over a card a notch moves 120 px, over a gap 40. From an offset of 240, one notch over the gap
  // would therefore give 280.
  EXPECT_FLOAT_EQ(Rack().Scroller().Offset(), offset + 40) << "a notch over a gap moves a third as far";

  // The scroll bar: its arrows step as a notch over a card does; a press low on its track scrolls to the end.
  const ui::Rect bar = Rack().ScrollBar()->Bounds();
  // The two arrows are tested as a pair: 8 px from the bar's foot is the lower arrow, which adds
  // 120, and 8 px from its top is the upper one, which takes the same 120 off again.
  const float start = Rack().Scroller().Offset();
  user.Click({bar.CentreX(), bar.bottom - 8});
  EXPECT_FLOAT_EQ(Rack().Scroller().Offset(), start + 120);
  user.Click({bar.CentreX(), bar.top + 8});
  EXPECT_FLOAT_EQ(Rack().Scroller().Offset(), start);
  // 26 px above the foot is past the arrow and at the low end of the track.
  user.Click({bar.CentreX(), bar.bottom - 26});
  user.Frame();
  EXPECT_EQ(Rack().Scroller().Offset(), Rack().Scroller().MaxScroll());
}

// The reverb is routed first so that there is an effect card for the arpeggiators' card to stand
// above.
TEST_F(FxRack, ASourceSentToTheArpeggiatorsShowsTheirCardAboveTheEffectsAndItsTabsSwapTheTwoSets) {
  Set(kOsc1ToReverb, 1);
  EXPECT_TRUE(Rack().Arp().Rect().IsEmpty());
  user.Click(*Rack().AddButton());
  user.ChooseMenuItem({"Arpeggiator"});
  user.Frame();
  const editor::MultiSelectPopup* popup = nullptr;
  for (const auto& child : editor->GetScene().Popups().Children())
    if (auto* open = dynamic_cast<const editor::MultiSelectPopup*>(child.get())) popup = open;
  ASSERT_NE(popup, nullptr);
  const ui::Rect panel = popup->Panel();
  // Scans for the row as in the add menu test, here for row 3, which the check on the sampler's
  // send confirms.
  for (float y = panel.top; y < panel.bottom; ++y)
    if (popup->RowAt({panel.CentreX(), y}) == 3) {
      user.Click({panel.CentreX(), y + 4});
      // Without leaving the loop the next pixel would still lie on row 3, and a second click there
      // would switch the send off again.
      break;
    }
  user.PressKey(ui::Key::Escape);
  user.Frame();
  EXPECT_GE(Value(kSampToArp), 0.5);
  const editor::ArpCard& arp = Rack().Arp();
  ASSERT_FALSE(arp.Rect().IsEmpty());
  EXPECT_EQ(arp.Rect().Height(), editor::ArpCard::kHeight);
  EXPECT_LT(arp.Rect().bottom, Card(FxId::Reverb).rect.top);
  user.Screenshot("fx_arp1");

  // Chosen again, now that they take sound, the arpeggiators' sources open at their card's chooser.
  user.Click(*Rack().AddButton());
  user.ChooseMenuItem({"Arpeggiator"});
  user.Frame();
  const auto* atCard = dynamic_cast<const editor::MultiSelectPopup*>(editor->GetScene().TopPopup());
  ASSERT_NE(atCard, nullptr);
  ASSERT_NE(arp.Routing(), nullptr);
  // The chooser's place is read after the menu choice, once the rack has settled, because the list
  // must stand at where the chooser is now.
  const ui::Rect chooser = arp.Routing()->Bounds();
  EXPECT_LT(std::min(std::abs(atCard->Panel().top - chooser.bottom), std::abs(atCard->Panel().bottom - chooser.top)),
            8);
  user.PressKey(ui::Key::Escape);
  user.Frame();

  // The pattern editor gets room for readable rows and its top strip, whose shift takes a click as one undo step.
  auto* patterns = dynamic_cast<editor::ArpPatternEditor*>(arp.Arp(0).editor);
  ASSERT_NE(patterns, nullptr);
  // The geometry comes from the editor itself, so the shift button's place is asked for and not
  // measured from a picture.
  const editor::ArpEditorGeometry g = patterns->Geometry();
  ASSERT_TRUE(g.HasHeaderStrip());
  EXPECT_GE(g.RowHeight(), 10);
  EXPECT_GE(g.Bounds().Width(), 660);
  EXPECT_LT(patterns->Bounds().bottom, arp.Rect().bottom);
  // No two of the card's controls share a pixel, its displays among them.
  auto shown = Clickable();
  // Clickable does not list the pattern editor and the transport, so they are added by hand to
  // take part in the overlap check.
  shown.push_back(arp.Arp(0).editor);
  shown.push_back(arp.Arp(0).transport);
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds()))
          << shown[i]->Param() << " vs " << shown[j]->Param();
  // A reference into the pattern bank, so the same variable shows the click's effect and then the
  // undo's. It names the first slot of the first arpeggiator, which is the one being edited.
  auto& shift = Synth().GetPerformance().Arps().arp[0].bank.slots[0].patternShift;
  user.Click(g.ShiftPlus().Centre());
  EXPECT_EQ(shift, 1);
  // A single undo must bring the shift from 1 back to 0. If the click had been stored as two
  // steps, the first undo might leave it changed.
  Synth().History().Undo();
  user.Frame();
  EXPECT_EQ(shift, 0);

  // The first arpeggiator's set shows; the second's rests until its tab is chosen, then takes the same places.
  const editor::Knob* octaves1 = arp.Arp(0).knobs[1];
  // Both sets keep their knobs in the same order, so index 1 is the octave knob in each. Checking
  // the second one's parameter shows that it is not the first set's knob shown twice.
  const editor::Knob* octaves2 = arp.Arp(1).knobs[1];
  EXPECT_EQ(octaves2->Param(), kArp2Oct);
  EXPECT_FALSE(octaves1->IsHidden());
  EXPECT_TRUE(octaves2->IsHidden());
  const ui::Rect place = octaves1->Bounds();
  const ui::Rect tabs = arp.Tabs()->Bounds();
  // With two tabs of equal width, three quarters of the strip is the centre of the second tab, and
  // one quarter, used further down, the centre of the first.
  user.Click({tabs.left + tabs.Width() * 0.75f, tabs.CentreY()});
  user.Frame();
  EXPECT_TRUE(octaves1->IsHidden());
  ASSERT_FALSE(octaves2->IsHidden());
  EXPECT_EQ(octaves2->Bounds(), place);
  user.Screenshot("fx_arp2");
  // Both octave values are taken before the drag: the second must change and the first must not,
  // which shows that the two sets keep separate parameters although they share a place.
  const double before = Value(kArp2Oct), first = Value(kArpOct);
  user.Drag(octaves2->Bounds().Centre(), octaves2->Bounds().Centre() + ui::Point{0, -150});
  user.Frame();
  EXPECT_NE(Value(kArp2Oct), before);
  EXPECT_EQ(Value(kArpOct), first);
  user.Click({tabs.left + tabs.Width() * 0.25f, tabs.CentreY()});
  user.Frame();
  EXPECT_EQ(octaves1->Bounds(), place);

  // The note source chooser drives its three switches; fixed notes win over following.
  const editor::Dropdown* source = arp.Arp(0).noteSource;
  const_cast<editor::Dropdown*>(source)->SelectIndex(3);
  // Index 3 puts on all three switches, and index 0 clears them, which the sum of zero tests in
  // one line.
  EXPECT_EQ(Value(kArpFollowMidi), 1);
  EXPECT_EQ(Value(kArpFixedNotes), 1);
  EXPECT_EQ(Value(kArpKeyTranspose), 1);
  const_cast<editor::Dropdown*>(source)->SelectIndex(0);
  EXPECT_EQ(Value(kArpFollowMidi) + Value(kArpFixedNotes) + Value(kArpKeyTranspose), 0);
  Set(kArpFixedNotes, 1);
  // After index 0 the three switches are off, so putting on the fixed notes alone must read back
  // as index 2. The chooser follows the switches as well as driving them.
  EXPECT_EQ(source->SelectedIndex(), 2);

  // A preset that sets only the older chord switch shows it; choosing a shape clears that switch.
  Set(kArpChord, 2);
  const editor::Dropdown* chord = arp.Arp(0).chord;
  // The shape is still unset here, so the index 2 shown comes from the older switch alone.
  EXPECT_EQ(chord->SelectedIndex(), 2);
  const_cast<editor::Dropdown*>(chord)->SelectIndex(5);
  EXPECT_EQ(Value(kArpChordShape), 5);
  // If the old switch kept its 2, two parameters would ask for different chords at once.
  EXPECT_EQ(Value(kArpChord), 0);
}

// The dot of each arpeggiator's tab is lit while that arpeggiator plays, whichever tab is shown.
TEST_F(FxRack, TheArpTabsLightTheArpeggiatorsThatPlayWhicheverIsShown) {
  user.Click(*Rack().ArpButton());
  user.Frame();
  const editor::TabStrip* tabs = Rack().Arp().Tabs();
  ASSERT_NE(tabs, nullptr);
  // Both the accent and the sampled pixel are forced to full alpha, so the comparison rests on the
  // colour channels alone.
  const ui::Color accent = editor->Context().GetPalette()[editor::Col::Accent0].WithAlpha(255);
  // An arpeggiator counts as playing when its mode is not 0 and its switch is on. In the first
  // case the second one is switched on but has mode 0, so its dot stays dark. In the last both
  // have a mode but are switched off.
  const struct {
    double mode1, on1, mode2, on2;
    bool lit1, lit2;
  } cases[] = {
      {1, 1, 0, 1, true, false}, {0, 1, 3, 1, false, true}, {2, 1, 6, 1, true, true}, {2, 0, 6, 0, false, false}};
  for (const auto& c : cases) {
    Set(kArpMode, c.mode1);
    Set(kArpOn, c.on1);
    Set(kArp2Mode, c.mode2);
    Set(kArp2On, c.on2);
    // Each case is looked at with either tab in front, since a dot drawn from the shown
    // arpeggiator's state alone would pass with one tab and fail with the other.
    for (int shown = 0; shown < 2; ++shown) {
      user.Click(tabs->TabCell(shown).Centre());
      user.Frame();
      const ui::Image shot = user.Screenshot();
      // The screenshot's size may differ from the scene's, so a position in the scene is
      // multiplied by this ratio to find its pixel. At twice the size, x = 30 is read at column
      // 60.
      const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
      for (int tab = 0; tab < 2; ++tab) {
        const ui::Rect cell = tabs->TabCell(tab);
        // The dot stands 10 px in from the left edge of its tab, at half the tab's height.
        const ui::Color dot =
            shot.At(static_cast<int>((cell.left + 10) * scale), static_cast<int>(cell.CentreY() * scale));
        EXPECT_EQ(dot.WithAlpha(255) == accent, tab == 0 ? c.lit1 : c.lit2)
            << "ARP " << tab + 1 << " with modes " << c.mode1 << ", " << c.mode2 << " and switches " << c.on1 << ", "
            << c.on2 << ", ARP " << shown + 1 << " shown";
      }
    }
  }
}

TEST_F(FxRack, TheArpButtonSendsTheSoundingOscillatorsToTheArpeggiatorAndTogglesBothTogether) {
  // One oscillator sounds and two are off, and the arpeggiator's mode is 0. The button has to act
  // on both: it must route the first oscillator and give the arpeggiator a mode in which it plays.
  Set(kOsc1On, 1);
  Set(kOsc1Level, 0.8);
  Set(kOsc2On, 0);
  Set(kOsc3On, 0);
  Set(kArpMode, 0);
  user.Click(*Rack().ArpButton());
  user.Frame();
  EXPECT_EQ(Value(kOsc1ToArp), 1);
  EXPECT_EQ(Value(kOsc2ToArp), 0);
  EXPECT_EQ(Value(kArpMode), 1);
  EXPECT_FALSE(Rack().Arp().Rect().IsEmpty());
  EXPECT_TRUE(static_cast<const editor::FxArpButton*>(Rack().ArpButton())->IsActive());

  // Both off, remembering that only the second was on, and back.
  Set(kArpOn, 0);
  // The two switches are made unequal on purpose. If both were on, a chip that brought back both
  // would look the same as one that remembered.
  Set(kArp2On, 1);
  // The chain's arpeggiator chip.
  const ui::Rect chip = Rack().Chain()->ArpChipRect(static_cast<int>(Rack().Chain()->ChipOrder().size()));
  user.Click(chip.Centre());
  user.Frame();
  // A sum of 0 means that both switches are off, as neither can be negative.
  EXPECT_EQ(Value(kArpOn) + Value(kArp2On), 0);
  user.Click(chip.Centre());
  user.Frame();
  EXPECT_EQ(Value(kArpOn), 0);
  EXPECT_EQ(Value(kArp2On), 1);

  // What the chip switched off is what it brings back, though the first was tried on its card in between.
  user.Click(chip.Centre());
  user.Frame();
  // The first arpeggiator is switched on and off by its own parameter while the chip holds its
  // memory. The chip must not take this for a new state to remember, so the next click brings back
  // the second alone.
  Set(kArpOn, 1);
  user.Frame();
  Set(kArpOn, 0);
  user.Frame();
  user.Click(chip.Centre());
  user.Frame();
  EXPECT_EQ(Value(kArpOn), 0);
  EXPECT_EQ(Value(kArp2On), 1);
}

TEST_F(FxRack, TheArpButtonSendsOnlyOscillatorsThatSoundAndElseTheFirst) {
  // An oscillator sounds when it is on and its level is above 0. In the second case the first is
  // on at level 0 and the third is off at 0.5, so only the second is sent. With none sounding, the
  // first is sent so that the arpeggiator gets a source at all.
  const struct {
    std::array<bool, 3> on;
    std::array<double, 3> level;
    std::array<double, 3> sent;
  } cases[] = {
      {{false, false, false}, {0.8, 0.8, 0.8}, {1, 0, 0}},  // nothing sounds and the sampler is empty
      {{true, true, false}, {0, 0.5, 0.5}, {0, 1, 0}},      // the first is on but silent
      {{false, true, true}, {0.5, 0.5, 0.5}, {0, 1, 1}},
  };
  // The two arrays run parallel to the send array, so one index picks the switch, the level and
  // the send of the same oscillator.
  constexpr ParamId kOn[] = {kOsc1On, kOsc2On, kOsc3On}, kLevel[] = {kOsc1Level, kOsc2Level, kOsc3Level};
  for (const auto& c : cases) {
    for (size_t osc = 0; osc < 3; ++osc) {
      Set(kOn[osc], c.on[osc]);
      Set(kLevel[osc], c.level[osc]);
      // The sends are cleared before each click, as the sends left from the case before would make
      // the button toggle the arpeggiators instead of choosing sources.
      Set(kArpOscSends[osc], 0);
    }
    Set(kSampToArp, 0);
    user.Click(*Rack().ArpButton());
    user.Frame();
    for (size_t osc = 0; osc < 3; ++osc) EXPECT_EQ(Value(kArpOscSends[osc]), c.sent[osc]) << osc;
    EXPECT_EQ(Value(kSampToArp), 0);
  }
}

TEST_F(FxRack, EveryEffectIsHeardOnceItsSourceIsRoutedAndItsKnobsTurned) {
  // For each effect the knobs that make it plain to hear, each turned to the end of its range on the card.
  constexpr bool kTop = true, kBottom = false;
  // Each entry lists the knobs in the order they are turned, with the end of the range each goes
  // to. Some go to the bottom: a threshold or a cutoff is strongest at its lowest value.
  const struct {
    FxId id;
    std::vector<std::pair<ParamId, bool>> knobs;
  } cases[] = {
      {FxId::Eq, {{kEqTilt, kTop}}},
      {FxId::Distortion, {{kDistMix, kTop}, {kTeslaDist, kTop}}},
      {FxId::Compressor, {{kSacredComp, kTop}, {kCompThreshold, kBottom}}},
      {FxId::Chorus, {{kChorusMix, kTop}, {kChorusDepth, kTop}, {kChorusFeedback, kTop}}},
      {FxId::Delay, {{kPiDelay, kTop}}},
      {FxId::Reverb, {{kFibReverb, kTop}}},
      {FxId::Flanger, {{kFlangerMix, kTop}, {kFlangerDepth, kTop}}},
      {FxId::Phaser, {{kPhaserMix, kTop}, {kPhaserDepth, kTop}}},
      {FxId::Tremolo, {{kTremoloMix, kTop}, {kTremoloDepth, kTop}}},
      {FxId::Bitcrusher, {{kCrushMix, kTop}, {kBitCrush, kTop}}},
      {FxId::RingMod, {{kRingMix, kTop}}},
      {FxId::Granular, {{kGranMix, kTop}}},
      {FxId::Transient, {{kTransientMix, kTop}, {kTransientAttack, kTop}}},
      {FxId::AutoWah, {{kWahMix, kTop}}},
      {FxId::Gate, {{kGateMix, kTop}, {kGateThreshold, kTop}}},
      {FxId::Filter, {{kFilterFxMix, kTop}, {kFilterFxCutoff, kBottom}}},
  };
  // How loud and how bright the note sounds, as two levels in dB: of the signal, and of its change from sample to
  // sample. They differ by the largest change of either, which no start of a wave or an LFO moves much.
  const auto difference = [](const test::StereoAudio& a, const test::StereoAudio& b) {
    // Returns two levels in dB, one of the sum of squares and one of the sum of squared steps
    // between neighbouring samples. Doubling a signal's amplitude raises both by about 6 dB, while
    // dulling it lowers the second more than the first.
    const auto levels = [](const std::vector<float>& x) {
      // The small start value keeps the logarithm finite: silence, or fewer than two samples,
      // comes out as -120 dB and not as minus infinity.
      double sum = 1e-12, slope = 1e-12;
      // Starts at the second sample because each step needs the one before it. The first sample is
      // left out of the loudness too.
      for (size_t i = 1; i < x.size(); ++i) {
        sum += double(x[i]) * x[i];
        slope += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
      }
      return std::pair{10 * std::log10(sum), 10 * std::log10(slope)};
    };
    const auto [loudA, brightA] = levels(a.left);
    const auto [loudB, brightB] = levels(b.left);
    // The larger of the two changes counts, so an effect passes by altering either the loudness or
    // the brightness. Only the left channel is compared.
    return std::max(std::abs(loudA - loudB), std::abs(brightA - brightB));
  };
  // One voice without drift or a random start plays alike every time.
  host.Set({{kUnison, 1}, {kUniDrift, 0}, {kOscDrift, 0}, {kOsc1RndPh, 0}});
  // The effects run one after the other in the same synth. Their sends are cleared in between, but
  // the knobs stay turned, which does no harm as an effect without a source is not heard.
  for (const auto& c : cases) {
    const FxSendInfo& sends = *FindFxSends(c.id);
    Set(sends.oscSends[0], 1);
    // Through the effect as it starts, twice: what a note differs by anyway.
    const test::StereoAudio dry = host.Play(57, 0.3, 0.6);
    // Two notes with the same settings still differ by some amount, and this is measured afresh
    // for each effect, because one with an LFO or random grains varies more than a plain one.
    const double noise = difference(dry, host.Play(57, 0.3, 0.6));
    const auto& card = Card(c.id);
    ASSERT_FALSE(card.rect.IsEmpty()) << FxName(c.id);
    // The wheel call below works out the notches that bring the card's top to 90 px under the
    // view's top, clear of the pinned strip, at 120 px a notch. At offset 0, with the card's top
    // 690 px below the view's, it is (0 - 600) / 120 = -5, five notches down. The rack stops at
    // its ends if the content is shorter.
    for (const auto& [param, top] : c.knobs) {
      // Scrolled into view, each knob is turned by the pointer.
      Rack().Wheel((Rack().Scroller().Offset() - (card.rect.top - Rack().Scroller().Viewport().top - 90)) / 120);
      user.Frame();
      const ui::Control* knob = card.Find(param);
      ASSERT_NE(knob, nullptr) << FxName(c.id) << " " << param;
      ASSERT_FALSE(knob->IsHidden()) << FxName(c.id) << " " << param;
      // 260 px is meant to cover a knob's full travel. The check after it makes sure of this, to a
      // millionth of the range, so that the sound is judged at the very end of the range.
      user.Drag(knob->Bounds().Centre(), knob->Bounds().Centre() + ui::Point{0, top ? -260.f : 260.f});
      user.Frame();
      const ParamInfo& info = GetParamInfo(param);
      EXPECT_NEAR(Value(param), top ? info.max : info.min, 1e-6 * (info.max - info.min))
          << FxName(c.id) << " " << param;
    }
    const double turned = difference(dry, host.Play(57, 0.3, 0.6));
    // The change must be three times the note's own variation and half a dB more. With a variation
    // of 0.2 dB it has to exceed 1.1 dB, and with none it still has to exceed 0.5.
    EXPECT_GT(turned, 3 * noise + 0.5) << FxName(c.id);
    Set(sends.oscSends[0], 0);
  }
}

TEST_F(FxRack, DraggingAChipChangesWhatIsHeard) {
  // Distortion then a ring modulator sounds unlike the ring modulator then distortion.
  host.Set({{kOsc1ToDist, 1}, {kOsc1ToRingMod, 1}, {kDistMix, 1}, {kTeslaDist, 1}, {kRingMix, 1}});
  host.Set(kDistBias, host.Get(kDistBias) + 0.3);
  user.Frame();
  // The level of the left channel. The divisor is at least 1, so an empty recording gives 0 and
  // fails the check on the level below instead of dividing by zero.
  const auto rms = [](const test::StereoAudio& audio) {
    double sum = 0;
    for (float x : audio.left) sum += double(x) * x;
    return std::sqrt(sum / double(std::max<size_t>(1, audio.left.size())));
  };
  const test::StereoAudio before = host.Play(57, 0.4, 0.1);
  // The same note is played again before anything is moved, to learn how far two equal settings
  // differ by themselves.
  const test::StereoAudio again = host.Play(57, 0.4, 0.1);
  const editor::ChainStrip& chain = *Rack().Chain();
  const std::vector<FxId> chips = chain.ChipOrder();
  const int count = static_cast<int>(chips.size());
  // Gives a chip's place in the chain. An effect that is absent gives the number of chips, a place
  // past the last one. It reads the list taken before the drag, so it describes the old order.
  const auto at = [&](FxId id) { return static_cast<int>(std::ranges::find(chips, id) - chips.begin()); };
  // The drag below goes from left to right, so the distortion must start ahead of the ring
  // modulator.
  ASSERT_LT(at(FxId::Distortion), at(FxId::RingMod));
  // Let go 2 px past the centre of the other chip, the dragged one lands behind it. Let go before
  // the centre, it could keep its place.
  user.Drag(chain.ChipRect(at(FxId::Distortion), count).Centre(),
            chain.ChipRect(at(FxId::RingMod), count).Centre() + ui::Point{2, 0});
  user.Frame();
  const test::StereoAudio after = host.Play(57, 0.4, 0.1);
  // Two silent recordings would have a spread of 0 and tell nothing about the order, so the note
  // must be heard first.
  ASSERT_GT(rms(before), 1e-3);
  const double spread = std::abs(rms(before) - rms(again));
  EXPECT_GT(std::abs(rms(before) - rms(after)), 5 * spread + 0.01)
      << "rms " << rms(before) << " again " << rms(again) << " reordered " << rms(after);
}

TEST_F(FxRack, TheChainShowsEveryMovableEffectAndAChipSwitchesItOrMovesIt) {
  const editor::ChainStrip& chain = *Rack().Chain();
  EXPECT_EQ(chain.Tooltip(), "FX chain: click an effect to turn it on or off, drag it to change the order");
  // Nothing sent anywhere: still all sixteen, in the rack's order, without the retired slot, limiter or stereo tool.
  std::vector<FxId> chips = chain.ChipOrder();
  ASSERT_EQ(chips.size(), kFxSends.size());
  std::vector<FxId> expected;
  // The synth's order holds entries that have no sends, for which FindFxSends gives null. Leaving
  // these out must give exactly the chips the chain shows.
  for (FxId id : Synth().Sound().Matrix().EffectOrder())
    if (FindFxSends(id)) expected.push_back(id);
  EXPECT_EQ(chips, expected);
  const int count = static_cast<int>(chips.size());
  // The chips run from left to right without overlapping, and the two checks after this one close
  // the ends: the arpeggiator's chip stands before the first, and the last stays within the strip.
  for (int i = 0; i + 1 < count; ++i) EXPECT_LE(chain.ChipRect(i, count).right, chain.ChipRect(i + 1, count).left);
  EXPECT_LE(chain.ArpChipRect(count).right, chain.ChipRect(0, count).left);
  EXPECT_LE(chain.ChipRect(count - 1, count).right, chain.Bounds().right);

  Set(kOsc1ToDelay, 1);
  Set(kOsc1ToReverb, 1);
  const FxId first = chips[0], last = chips[static_cast<size_t>(count - 1)];
  // The state is read and not assumed, since the first effect's switch may start either way. The
  // click only has to reverse it.
  const ParamId firstOn = FindFxSends(first)->onSwitch;
  const bool wasOn = Value(firstOn) >= 0.5;
  user.Click(chain.ChipRect(0, count).Centre());
  user.Frame();
  EXPECT_EQ(Value(firstOn) >= 0.5, !wasOn);
  // A click must not count as a very short drag and move the chip.
  EXPECT_EQ(chain.ChipOrder(), chips);

  // Dragged past the last chip, the first effect runs after all the others.
  user.Drag(chain.ChipRect(0, count).Centre(), chain.ChipRect(count - 1, count).Centre() + ui::Point{80, 0});
  user.Frame();
  chips = chain.ChipOrder();
  // The count is checked again, as a move that dropped or doubled a chip could still leave the
  // right effect at the end.
  ASSERT_EQ(chips.size(), kFxSends.size());
  EXPECT_EQ(chips.back(), first);
  EXPECT_EQ(chips[static_cast<size_t>(count - 2)], last);
  // The order is looked up in the synth as well, because the strip could show a new order that
  // never reached the sound.
  const FxOrder order = Synth().Sound().Matrix().EffectOrder();
  EXPECT_GT(std::ranges::find(order, first) - order.begin(), std::ranges::find(order, last) - order.begin());
  EXPECT_EQ(Value(firstOn) >= 0.5, !wasOn);  // a drag switches nothing

  // The cards in use follow the chain: the delay dragged after the reverb moves its card below the reverb's.
  const auto at = [&](FxId id) { return static_cast<int>(std::ranges::find(chips, id) - chips.begin()); };
  // Which of the two comes first is found out here, after the drag above has changed the chain, so
  // the test does not depend on the default order.
  const bool delayFirst = at(FxId::Delay) < at(FxId::Reverb);
  const FxId front = delayFirst ? FxId::Delay : FxId::Reverb, back = delayFirst ? FxId::Reverb : FxId::Delay;
  EXPECT_LT(Card(front).rect.top, Card(back).rect.top);
  user.Drag(chain.ChipRect(at(front), count).Centre(), chain.ChipRect(at(back), count).Centre() + ui::Point{2, 0});
  // A few frames with time in between let the rack take up the new order before the cards are
  // read.
  for (int frame = 0; frame < 3; ++frame) user.Frame(50);
  EXPECT_GT(Card(front).rect.top, Card(back).rect.top);

  // Undo puts the effect back, and the cards follow.
  Synth().History().Undo();
  for (int frame = 0; frame < 10; ++frame) user.Frame(50);
  EXPECT_LT(Card(front).rect.top, Card(back).rect.top);
}

// Each chip is drawn in its effect's own colour, as the effect's card is, so that the chain reads at a glance.
TEST_F(FxRack, ALitChipIsDrawnInItsEffectsColour) {
  Set(kOsc1ToDelay, 1);
  Set(kOsc1ToReverb, 1);
  Set(kOsc1ToDist, 1);
  user.Frame();
  const editor::ChainStrip& chain = *Rack().Chain();
  const std::vector<FxId> chips = chain.ChipOrder();
  const int count = static_cast<int>(chips.size());
  const ui::Image shot = user.Screenshot("fx-chain-chips");
  // Turns scene units into pixels of the picture, for the loops over each chip below.
  const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
  // How near the chip's nearest pixel comes to a colour: the sum of the three channels' differences.
  const auto nearest = [&](const ui::Rect& rect, ui::Color colour) {
    // Starts at 765, the largest sum three channels can reach, so the first pixel compared already
    // sets it. An empty rectangle would return 765.
    int best = 3 * 255;
    for (int y = static_cast<int>(rect.top * scale); y < static_cast<int>(rect.bottom * scale); ++y)
      for (int x = static_cast<int>(rect.left * scale); x < static_cast<int>(rect.right * scale); ++x) {
        // The chip holds dark ground and lettering too, so an average would be washed out.
        // Searching for the single nearest pixel asks whether the colour occurs on the chip at
        // all.
        const ui::Color pixel = shot.At(x, y);
        best =
            std::min(best, std::abs(pixel.r - colour.r) + std::abs(pixel.g - colour.g) + std::abs(pixel.b - colour.b));
      }
    return best;
  };
  for (const FxId id : {FxId::Delay, FxId::Reverb, FxId::Distortion}) {
    const auto at = static_cast<int>(std::ranges::find(chips, id) - chips.begin());
    const ui::Rect chip = chain.ChipRect(at, count);
    // A sum under 20 counts as the colour itself: a pixel off by 5 in each channel gives 15 and
    // passes. For the other two effects the nearest pixel must stay more than 45 away, which
    // leaves a band between the two limits where neither check is satisfied.
    EXPECT_LT(nearest(chip, editor::FindFxCard(id)->chipColour), 20) << editor::FindFxCard(id)->chip;
    for (const FxId other : {FxId::Delay, FxId::Reverb, FxId::Distortion}) {
      if (other == id) continue;
      EXPECT_GT(nearest(chip, editor::FindFxCard(other)->chipColour), 45)
          << editor::FindFxCard(id)->chip << " in " << editor::FindFxCard(other)->chip << "'s colour";
    }
  }
}

TEST_F(FxRack, ACardsTitleShowsItsSwitchWhicheverControlMovesIt) {
  Set(kOsc1ToDelay, 1);
  const editor::ChainStrip& chain = *Rack().Chain();
  const editor::Panel& panel = *Card(FxId::Delay).panel;
  // Finds the chip again at each call, so it stays right if the order of the chain changes.
  const auto chip = [&] {
    const std::vector<FxId> chips = chain.ChipOrder();
    const auto at = static_cast<int>(std::ranges::find(chips, FxId::Delay) - chips.begin());
    return chain.ChipRect(at, static_cast<int>(chips.size())).Centre();
  };
  // The title plate as drawn, where the off mark would stand too; only what is dirty is painted again.
  // The title plate as drawn; only what is dirty is painted again.
  const auto title = [&](const ui::Rect& plate) {
    const ui::Image shot = user.Screenshot();
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    // The pixels are taken row by row at one per scene unit, whatever the picture's scale, so two
    // readings of the same plate have the same length and can be compared by index.
    std::vector<ui::Color> pixels;
    for (float y = plate.top; y < plate.bottom; y += 1)
      for (float x = plate.left; x < plate.right; x += 1)
        pixels.push_back(shot.At(static_cast<int>(x * scale), static_cast<int>(y * scale)));
    return pixels;
  };
  // Pixels that differ by more than the rounding of a repaint.
  const auto changed = [](const std::vector<ui::Color>& a, const std::vector<ui::Color>& b) {
    // Counts the pixels whose three channels differ by more than 12 in sum. Both lists must be of
    // equal length, as the loop runs over the first and indexes the second.
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
      count += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 12;
    return count;
  };
  // The place to click is stored as a function and worked out at the moment of each click, so a
  // control that has moved since is still hit.
  const struct {
    const char* control;
    std::function<ui::Point()> where;
  } switches[] = {
      {"chain chip", chip},
      {"card's own switch", [&] { return Card(FxId::Delay).power->Bounds().Centre(); }},
      {"ALL FX", [&] { return Rack().AllOn()->Bounds().Centre(); }},
  };
  // As a fresh window draws it, with room for the off mark and the frame beside the plate; and the chain's chip.
  const ui::Rect on = panel.TitlePlate();
  // The plate is measured while the effect is on and kept for the whole test. The same rectangle
  // is then read in both states, although the title may take another width when the effect is off.
  const ui::Rect plate{on.left, on.top, on.right + 60, on.bottom};
  const ui::Rect chipPlate = ui::Rect::Sized(chip().x - 12, chip().y - 6, 24, 12);
  const std::vector<ui::Color> fresh = title(plate), freshChip = title(chipPlate);
  // Each control switches the effect off and on again, so the next one starts from the state of
  // the first picture. The return must leave no pixel changed, which catches a region that was not
  // marked for repainting.
  for (const auto& each : switches) {
    SCOPED_TRACE(each.control);
    user.Click(each.where());
    ASSERT_TRUE(panel.IsOff());
    EXPECT_GT(changed(title(plate), fresh), 20) << "the title does not show the effect off";
    EXPECT_GT(changed(title(chipPlate), freshChip), 20) << "the chip does not show the effect off";
    user.Click(each.where());
    ASSERT_FALSE(panel.IsOff());
    EXPECT_EQ(changed(title(plate), fresh), 0) << "the title still shows the effect off";
    EXPECT_EQ(changed(title(chipPlate), freshChip), 0) << "the chip still shows the effect off";
  }
}

// The rack's settings and one voice setting are stored, changed and loaded back, so the test can
// tell what the preset carries from what it leaves.
TEST_F(FxRack, AnFxPresetBringsBackTheRackAndLeavesTheVoiceAlone) {
  Set(kOsc1ToReverb, 1);
  Set(kRevSize, 0.8);
  Set(kOsc1Level, 0.4);
  const std::string path = library.Path() + "/rack.kvfxp";
  // The button opens a file chooser, which the driver answers with a path. The same pair of steps
  // is used for loading.
  user.Click(*Rack().SaveButton());
  user.ChoosePath(path);
  user.Frame();

  // Each value is moved away from what was saved, and another effect is routed, so that a load
  // that did nothing would fail each check below.
  Set(kOsc1ToReverb, 0);
  Set(kOsc1ToDelay, 1);
  Set(kRevSize, 0.2);
  Set(kOsc1Level, 0.9);
  ASSERT_TRUE(Card(FxId::Reverb).rect.IsEmpty());
  user.Click(*Rack().LoadButton());
  user.ChoosePath(path);
  user.Frame();
  EXPECT_NEAR(Value(kRevSize), 0.8, 1e-6);
  EXPECT_GE(Value(kOsc1ToReverb), 0.5);
  EXPECT_LT(Value(kOsc1ToDelay), 0.5);
  // The oscillator's level was 0.4 when the preset was saved and 0.9 at the load. It must still be
  // 0.9, as the voice is not part of an effects preset.
  EXPECT_NEAR(Value(kOsc1Level), 0.9, 1e-6);
  EXPECT_FALSE(Card(FxId::Reverb).rect.IsEmpty());
  // Loading replaces the routing and does not add to it: the delay, routed after the save, loses
  // its card.
  EXPECT_TRUE(Card(FxId::Delay).rect.IsEmpty());

  const std::string junk = library.Path() + "/junk.kvfxp";
  ASSERT_TRUE(platform::WriteFileSafely(junk, AsBytes(std::string_view("not a preset"))));
  user.Click(*Rack().LoadButton());
  user.ChoosePath(junk);
  user.Frame();
  // A file that is no preset brings up a message, which has to be answered. The size of 0.8
  // afterwards shows that the refused file changed nothing.
  user.AnswerMessage(ui::Answer::Ok);
  EXPECT_NEAR(Value(kRevSize), 0.8, 1e-6);
}

TEST_F(FxRack, AnUpperSplitShowsItselfAboveTheLowerOne) {
  Set(kOsc1ToComp, 1);
  // The upper split is put at 0, below the lower one at 1000, a state the parameters allow.
  Set(kCompXoverLo, 1000);
  Set(kCompXoverHi, 0);
  user.Frame();
  const auto* upper = dynamic_cast<const editor::Knob*>(Card(FxId::Compressor).Find(kCompXoverHi));
  ASSERT_NE(upper, nullptr);
  ASSERT_LT(Value(kCompXoverHi), Value(kCompXoverLo));
  // The knob must read the split that takes effect and not the stored 0: the lower split plus 50,
  // so about 1050, with 1 allowed for rounding in the text. The conversion reads the number at the
  // start of the text and ignores a unit after it.
  EXPECT_NEAR(std::stod(upper->ValueText()), Value(kCompXoverLo) + 50, 1) << upper->ValueText();
}

TEST_F(FxRack, ControlsAreGreyedWhereTheirEffectsSettingsLeaveThemNoPart) {
  Set(kOsc1ToComp, 1);
  Set(kOsc1ToChorus, 1);
  // Returns null if the card has no knob for the parameter, which the assertion below catches
  // before the pointers are used.
  const auto knobFor = [this](FxId id, ParamId param) -> const editor::Knob* {
    for (const editor::Knob* knob : Card(id).knobs)
      if (knob->Param() == param) return knob;
    return nullptr;
  };
  const editor::Knob* lowGain = knobFor(FxId::Compressor, kCompLowGain);
  const editor::Knob* rate = knobFor(FxId::Chorus, kChorusRate);
  ASSERT_TRUE(lowGain && rate);
  user.Frame();
  // The low band's gain has a part only while the compressor runs in several bands, and the chorus
  // rate rests in ensemble setting 2. The two knobs swap states between this pair of checks and
  // the next, so one that is always greyed cannot pass.
  EXPECT_TRUE(lowGain->IsInactive());
  EXPECT_FALSE(rate->IsInactive());
  Set(kCompMultiband, 1);
  Set(kChorusEnsemble, 2);
  user.Frame();
  EXPECT_FALSE(lowGain->IsInactive());
  EXPECT_TRUE(rate->IsInactive());
}

// The spawn pattern has no part while the density runs backwards: it greys within the very move that takes the
// density below zero, before the window's next tick.
TEST_F(FxRack, TheSpawnChooserGreysAsTheDensityDragPassesZero) {
  // The card must be in the rack, as the density knob is dragged on screen, and the density starts
  // a little above zero so that a short drag crosses it.
  Set(kOsc1ToGran, 1);
  Set(kGranDensity, 5);
  const editor::Knob* density = nullptr;
  for (const editor::Knob* knob : Card(FxId::Granular).knobs)
    if (knob->Param() == kGranDensity) density = knob;
  const ui::Control* spawn = nullptr;
  // The chooser is searched for among the controls of the page, by kind and by parameter, because
  // another control could carry the same parameter.
  for (const ui::Control* control : editor->Controls().pages.Page(PageKind::Fx).All())
    if (dynamic_cast<const editor::Dropdown*>(control) && control->Param() == kGranSpawn) spawn = control;
  ASSERT_TRUE(density && spawn);
  ASSERT_FALSE(spawn->IsInactive());
  const ui::Point start = density->Bounds().Centre();
  user.Press(start);
  // The moves go straight to the input router, with no frame drawn between them, so that the
  // greying is seen to happen within the move itself.
  ui::InputRouter& input = editor->GetScene().Input();
  input.MouseMove(start + ui::Point{0, 20}, {});
  ASSERT_LT(Value(kGranDensity), 0);
  EXPECT_TRUE(spawn->IsInactive());
  // Returning to the starting point while the button is still held brings the density back above
  // zero, and the chooser must wake in the same way.
  input.MouseMove(start, {});
  ASSERT_GT(Value(kGranDensity), 0);
  EXPECT_FALSE(spawn->IsInactive());
  user.Release();
}

// A rate that a tempo division replaces, a right delay time that follows the left one, the phaser's sweep under its
// manual position and the Euclidean settings of another pattern rest, and come back with their setting.
TEST_F(FxRack, RatesAndStepsRestWhileTheirSettingsLeaveThemNoPart) {
  // Asks for a control that holds a value, so that a display or label with the same parameter is
  // not returned. It searches the whole page, including controls whose card is not in the rack.
  const auto controlFor = [this](ParamId param) -> const ui::Control* {
    for (const ui::Control* control : editor->Controls().pages.Page(PageKind::Fx).All())
      if (control->ValueCount() > 0 && control->Param() == param) return control;
    return nullptr;
  };
  // Each row names a control, the setting that decides over it, a value under which the control
  // rests and one under which it works. For the right delay time, mode 0 follows the left side and
  // mode 6 frees it.
  const struct {
    ParamId control, setting;
    double resting, working;
  } cases[] = {
      {kChorusRate, kChoSync, 3, 0},        {kFlangerRate, kFlgSync, 3, 0},     {kTremoloRate, kTremoloSync, 3, 0},
      {kDelayTime, kDelaySync, 3, 0},       {kDelayTimeR, kDelayRMode, 0, 6},   {kPhaserRate, kPhsSync, 3, 0},
      {kPhaserRate, kPhsManual, 1, 0.5},    {kPhsLfoShape, kPhsManual, 1, 0.5}, {kEucSteps, kArpPattern, 0, 1},
      {kArp2EucRotate, kArp2Pattern, 2, 1},
  };
  for (const auto& c : cases) {
    const ui::Control* control = controlFor(c.control);
    ASSERT_NE(control, nullptr) << GetParamInfo(c.control).name;
    Set(c.setting, c.resting);
    EXPECT_TRUE(control->IsInactive()) << GetParamInfo(c.control).name;
    // Ending on the working value matters for the phaser's rate, which is in the list twice. Had
    // its sync stayed on, it would still rest when the manual position is tried.
    Set(c.setting, c.working);
    EXPECT_FALSE(control->IsInactive()) << GetParamInfo(c.control).name;
  }
}

TEST_F(FxRack, TheDelayWarnsOfTimesLongerThanItsMemoryAtTheSampleRate) {
  editor::ParamEdits& params = *editor->Context().Links().params;
  // Writes the values and asks for the warnings at a given tempo and sample rate, which need not
  // be the host's. The values stay in the synth, so each call builds on the ones before it.
  const auto warn = [&](std::initializer_list<std::pair<ParamId, double>> set, double bpm, double rate) {
    for (const auto& [id, value] : set) Synth().EditParam(id, value, ParamSource::Host);
    return editor::DelayClipWarningsFor(params, bpm, rate);
  };
  constexpr int kFourBars = 9, kThreeHalvesLeft = 3, kFreeRight = 6;
  // Four whole notes at 120 BPM last 8 s: held at 44.1 kHz, clipped above 48 kHz.
  EXPECT_FALSE(warn({{kDelaySync, kFourBars}}, 120, 44100).sync);
  // The limit amounts to 384000 samples: 8 s at 44.1 kHz take 352800 and fit, 8 s at 48 kHz fill
  // it exactly, and at 48001 Hz they need 384008 and are clipped.
  EXPECT_TRUE(warn({{kDelaySync, kFourBars}}, 120, 48001).sync);
  // A free time is checked only while the sync is off.
  EXPECT_FALSE(warn({{kDelaySync, 0}, {kDelayTime, 3000}}, 120, 96000).time);
  // 4000 ms at 192 kHz would need 768000 samples, but the free time is not in use while the sync
  // is on, so it gives no warning. The next line turns the sync off and the same time warns.
  EXPECT_FALSE(warn({{kDelaySync, kFourBars}, {kDelayTime, 4000}}, 120, 192000).time);
  EXPECT_TRUE(warn({{kDelaySync, 0}, {kDelayTime, 4000}}, 120, 192000).time);
  // The right side at 3/2 of 3000 ms is 4.5 s, more than 4 s at 96 kHz; the left one alone is not.
  const auto right = warn({{kDelayTime, 3000}, {kDelayRMode, kThreeHalvesLeft}}, 120, 96000);
  // The sync is still off from the call before. 4.5 s at 96 kHz are 432000 samples, over the
  // limit, while the left side's 3 s are 288000 and stay under it, so the warning belongs to the
  // right side's mode alone.
  EXPECT_TRUE(right.rightMode);
  EXPECT_FALSE(right.time);
  EXPECT_TRUE(warn({{kDelayRMode, kFreeRight}, {kDelayTimeR, 4000}}, 120, 192000).timeRight);
}

TEST_F(FxRack, TheBitcrushersRateControlsRestWhileItKeepsThePlainRate) {
  editor::ParamEdits& params = *editor->Context().Links().params;
  Synth().EditParam(kCrushSr, 0, ParamSource::Host);
  // With the rate control at 0 the answer depends on the sample rate alone: idle at 48 kHz, at
  // work at 96 kHz.
  EXPECT_TRUE(editor::CrusherRateControlsIdle(params, 48000));
  EXPECT_FALSE(editor::CrusherRateControlsIdle(params, 96000));
  Set(kOsc1ToBitcrush, 1);
  Set(kBitCrush, 0);
  const auto& card = Card(FxId::Bitcrusher);
  // The noise shaping control follows the bit depth and not the rate: it rests at 0 and works at
  // 0.5.
  EXPECT_TRUE(card.Find(kCrushNs)->IsInactive());
  Set(kBitCrush, 0.5);
  EXPECT_FALSE(card.Find(kCrushNs)->IsInactive());
  Set(kCrushSr, 0.5);
  for (ParamId id : {kCrushHold, kCrushAa, kCrushStereo}) EXPECT_FALSE(card.Find(id)->IsInactive()) << id;
  Set(kCrushSr, 0);
  // Whether these rest with the rate control at 0 depends on the rate the host runs at, so the
  // expected answer is taken from the engine. The limit lies just above 48 kHz, so 44.1 and 48 kHz
  // rest.
  for (ParamId id : {kCrushHold, kCrushAa, kCrushStereo})
    EXPECT_EQ(card.Find(id)->IsInactive(), Synth().Engine().Readouts().sampleRate.Get() <= 48001) << id;
}

TEST_F(FxRack, ChoosingAnEqBandShowsItsSettingsAndItsSwitchesEachTakeTheirBand) {
  Set(kOsc1ToEq, 1);
  const auto& card = Card(FxId::Eq);
  auto* display = dynamic_cast<editor::EqDisplay*>(card.display);
  ASSERT_NE(display, nullptr);
  // Calls the display's own handler, as picking a band on it would, without needing to find the
  // band's handle on the screen. Bands count from 0, so this is the eighth.
  display->onSelectBand(7);
  user.Frame();
  // The choosers are not made anew for a band; they take over its parameters. The test therefore
  // looks at which parameters the card's choosers hold now.
  std::vector<int> bound;
  for (const editor::Dropdown* chooser : card.choosers) bound.push_back(chooser->Param());
  for (ParamId id :
       {editor::FxEqBandParam(7, kEqB0Type), editor::FxEqBandParam(7, kEqB0Slope), editor::FxEqBandParam(7, kEqB0Ms)})
    EXPECT_NE(std::ranges::find(bound, id), bound.end()) << id;
  // Pins one parameter number outright. The checks above use the same function for both sides and
  // would not notice if it began to count differently.
  EXPECT_EQ(editor::FxEqBandParam(7, kEqB0Type), 639);
  // The slope is greyed unless the band's filter has one: low pass, high pass or band pass.
  const auto slope = [&card] {
    // Finds the slope chooser whatever band it is bound to: its parameter lies a whole number of
    // strides above the first band's. The lower bound is needed because a parameter a whole stride
    // below would also leave a remainder of 0. The search is repeated at each call since the
    // binding changes, and the card must hold such a chooser, as the result is used unchecked.
    return *std::ranges::find_if(card.choosers, [](const editor::Dropdown* chooser) {
      return (chooser->Param() - kEqB0Slope) % editor::kFxEqBandStride == 0 && chooser->Param() >= kEqB0Slope;
    });
  };
  constexpr double kPeak = 0, kLowPass = 3, kBandPass = 6;
  Set(editor::FxEqBandParam(7, kEqB0Type), kPeak);
  EXPECT_TRUE(slope()->IsInactive());
  Set(editor::FxEqBandParam(7, kEqB0Type), kLowPass);
  EXPECT_FALSE(slope()->IsInactive());
  // Gives two bands opposite answers before either is chosen, so what follows depends only on
  // which band the card shows and not on the last type that was set.
  Set(editor::FxEqBandParam(2, kEqB0Type), kBandPass);
  Set(editor::FxEqBandParam(0, kEqB0Type), kPeak);
  display->onSelectBand(0);
  EXPECT_TRUE(slope()->IsInactive()) << "the band chosen";
  display->onSelectBand(2);
  EXPECT_FALSE(slope()->IsInactive());
  // The band switches sit in a row under the display, B1 to B8.
  for (int band = 0; band < editor::kFxEqBands; ++band) {
    // The switches are fixed to their bands, unlike the choosers above, so each of the eight can
    // be found by its own parameter whichever band is selected.
    const ui::Control* pill = card.Find(editor::FxEqBandParam(band, kEqB0On));
    ASSERT_NE(pill, nullptr);
    const double before = Value(editor::FxEqBandParam(band, kEqB0On));
    user.Click(*pill);
    user.Frame();
    EXPECT_NE(Value(editor::FxEqBandParam(band, kEqB0On)), before) << band;
  }
}

// Controls that show another band, tab or effect in turn keep to their own card through every kind of re-layout:
// effects added, moved and removed, the arpeggiator's card opened and its tabs switched, the page left and shown
// again, the labels enlarged and the window scaled. No two controls that can be seen overlap.
TEST_F(FxRack, ReboundControlsStayInTheirCardsThroughEveryRelayout) {
  Set(kOsc1ToEq, 1);
  Set(kOsc1ToDelay, 1);
  const auto& eq = Card(FxId::Eq);
  auto* display = dynamic_cast<editor::EqDisplay*>(eq.display);
  ASSERT_NE(display, nullptr);
  // Band 6 on, where a click on the display finds its handle alone.
  constexpr int kBand = 5;
  Set(editor::FxEqBandParam(kBand, kEqB0On), 1);
  // The frequency and gain must match the settings used below to find the handle, or the click
  // misses it.
  Set(editor::FxEqBandParam(kBand, kEqB0Freq), 2500);
  Set(editor::FxEqBandParam(kBand, kEqB0Gain), 9);
  // Works out where the handle of the band is drawn from the display's rectangle and the band's
  // settings, clicks it and confirms that the choosers took the band over. The assertions here
  // leave the lambda alone, not the test.
  const auto selectBand = [&] {
    ASSERT_FALSE(eq.rect.IsEmpty());
    const editor::EqPlot plot(display->Bounds());
    const kvnode::EqBandSettings band{.on = true, .frequencyHz = 2500, .gainDb = 9};
    user.Click(editor::EqHandle(plot, band, false));
    user.Frame();
    ASSERT_NE(eq.FindBandChooser(kEqB0Type), nullptr);
    ASSERT_EQ(eq.FindBandChooser(kEqB0Type)->Param(), editor::FxEqBandParam(kBand, kEqB0Type));
  };
  // Draws a frame and then tests three things: each card's visible controls lie in its panel, the
  // arpeggiators' lie in theirs, and no two clickable controls overlap. The text says after which
  // step it failed.
  const auto check = [&](const std::string& state) {
    user.Frame();
    for (const auto& card : Rack().Cards()) {
      // The rack's list has entries without a card of their own and cards that are not routed now,
      // and both are passed over.
      if (!card.info || card.rect.IsEmpty() || !card.panel || card.panel->IsHidden()) continue;
      // The panel's bounds are used and not the card's rectangle, because both panel and controls
      // move with the scrolling. The negative inset widens the frame by half a pixel to forgive
      // rounding.
      const ui::Rect frame = card.panel->Bounds().Inset(-0.5f);
      for (const ui::Control* control : card.All()) {
        if (control && !control->IsHidden() && !control->Bounds().IsEmpty()) {
          EXPECT_TRUE(frame.Contains(control->Bounds()))
              << state << ": " << card.info->title << " p" << control->Param() << " outside its card";
        }
      }
    }
    if (!Rack().Arp().Rect().IsEmpty()) {
      const ui::Rect frame = Rack().Arp().Frame()->Bounds().Inset(-0.5f);
      // Both sets are walked whichever tab is shown, and the hidden one's controls drop out. A
      // control of the resting set that stayed visible would be caught.
      for (int arp = 0; arp < 2; ++arp)
        for (const ui::Control* control : Rack().Arp().Arp(arp).All()) {
          if (control && !control->IsHidden() && !control->Bounds().IsEmpty()) {
            EXPECT_TRUE(frame.Contains(control->Bounds()))
                << state << ": arp " << arp << " p" << control->Param() << " outside its card";
          }
        }
    }
    const std::vector<const ui::Control*> shown = Clickable();
    // Each rectangle is shrunk by half a pixel, so neighbours that touch or overlap by rounding
    // pass and a real overlap does not.
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->Bounds().Inset(0.5f).Intersects(shown[j]->Bounds().Inset(0.5f)))
            << state << ": p" << shown[i]->Param() << " / p" << shown[j]->Param();
  };
  // The steps build on one another and are not undone, so each new layout starts from the rebound
  // controls the last one left. The band is chosen first because the last check asks whether it is
  // still shown.
  selectBand();
  check("band chosen");
  user.Click(*Rack().ArpButton());
  check("arpeggiator opened");
  ASSERT_FALSE(Rack().Arp().Rect().IsEmpty());
  const editor::TabStrip& arpTabs = *Rack().Arp().Tabs();
  user.Click(arpTabs.TabCell(1).Centre());
  check("second arpeggiator shown");
  Set(kOsc1ToChorus, 1);
  check("effect added");
  const editor::ChainStrip& chain = *Rack().Chain();
  const std::vector<FxId> chips = chain.ChipOrder();
  const int count = static_cast<int>(chips.size());
  const auto at = [&](FxId id) { return static_cast<int>(std::ranges::find(chips, id) - chips.begin()); };
  user.Drag(chain.ChipRect(at(FxId::Eq), count).Centre(), chain.ChipRect(count - 1, count).Centre() + ui::Point{80, 0});
  // The dragged equalizer needs a few frames to take its new place before its controls are
  // compared with its panel.
  for (int frame = 0; frame < 3; ++frame) user.Frame(50);
  check("equalizer moved last");
  Set(kOsc1ToDelay, 0);
  check("effect removed");
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  user.Frame();
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
  check("page shown again");
  editor->GetScene().SetLargeLabels(true);
  check("large labels");
  // The two ends of the range of window scales are tried, where rounding of positions is at its
  // coarsest and finest. The large labels stay on.
  for (const float scale : {kMinEditorScale, kMaxEditorScale}) {
    editor->GetScene().SetDrawScale(scale);
    check("scale " + std::to_string(scale));
  }
  // The equalizer taken out and put back keeps the band it shows.
  Set(kOsc1ToEq, 0);
  check("equalizer removed");
  Set(kOsc1ToEq, 1);
  check("equalizer back");
  // The band's choice must outlast the card: the chooser still holds the sixth band's type and has
  // not gone back to the first band's.
  EXPECT_EQ(eq.FindBandChooser(kEqB0Type)->Param(), editor::FxEqBandParam(kBand, kEqB0Type));
}

TEST_F(FxRack, TheArpCardSavesAndLoadsThePatternBeingEdited) {
  Set(kOsc1ToArp, 1);
  const editor::ArpCard& arp = Rack().Arp();
  const std::string path = library.Path() + "/riff.kvarp";
  user.Click(*arp.SaveButton());
  user.ChoosePath(path);
  user.Frame();
  // The file must exist after saving, since the load that follows has no check of its own.
  EXPECT_FALSE(platform::IsMissing(path));
  user.Click(*arp.LoadButton());
  user.ChoosePath(path);
  user.Frame();

  const std::string junk = library.Path() + "/junk.kvarp";
  ASSERT_TRUE(platform::WriteFileSafely(junk, AsBytes(std::string_view("not a pattern"))));
  user.Click(*arp.LoadButton());
  user.ChoosePath(junk);
  user.Frame();
  // The junk file must bring up a message to answer, as it does for an effects preset.
  user.AnswerMessage(ui::Answer::Ok);
}

TEST_F(FxRack, TheArpCaptureTakesTheChordHeldForTheArpeggiatorShownAsOneStep) {
  Set(kOsc1ToArp, 1);
  // The second arpeggiator gets an older chord setting that is not 0, so that the capture's
  // clearing of it can be seen.
  Set(kArp2Chord, 2);
  const editor::ArpCard& arp = Rack().Arp();
  const ui::Rect tabs = arp.Tabs()->Bounds();
  user.Click({tabs.left + tabs.Width() * 0.75f, tabs.CentreY()});  // ARP 2
  user.Frame();
  // The capture acts on the arpeggiator whose tab is shown, so the test makes sure that the tab
  // click took effect.
  ASSERT_EQ(arp.ShownArp(), 1);
  for (int note : {48, 52, 55}) host.NoteOn(note);
  // A short stretch is rendered so that the engine has taken in the three held notes before the
  // capture asks for them.
  host.RenderSeconds(0.01);
  // The number of undo steps before the capture. The comparison with it afterwards shows that the
  // several parameters it writes form one step.
  const int steps = Synth().History().Count();
  user.Click(*arp.CaptureButton());
  // The chord is stored as distances from its lowest note: 52 - 48 = 4 and 55 - 48 = 7. Only three
  // notes are held, so the fourth place stays 0.
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote2), 4);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote3), 7);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote4), 0);
  EXPECT_EQ(Synth().Params().GetInt(kArp2ChordShape), 18) << "My Chord";
  EXPECT_EQ(Synth().Params().GetInt(kArp2Chord), 0) << "Single";
  EXPECT_EQ(Synth().Params().GetInt(kMyChordOn), 0) << "the arpeggiator plays the chord, not every key";
  EXPECT_EQ(Synth().History().Count(), steps + 1) << "one capture, one undo step";
  Synth().History().Undo();
  // One undo takes back the notes and the choice of shape together.
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote2), 0);
  EXPECT_NE(Synth().Params().GetInt(kArp2ChordShape), 18);
  // The notes are let go so that none is left sounding when the fixture is taken down.
  for (int note : {48, 52, 55}) host.NoteOff(note);
}

TEST_F(FxRack, AnImpulseLoadedOnTheReverbCardIsHeardThroughItsMixAndClearedByClear) {
  Set(kOsc1ToReverb, 1);
  const auto& reverb = Card(FxId::Reverb);
  ASSERT_TRUE(reverb.loadIr && reverb.clearIr);
  // Without an impulse the mix has nothing to blend in, so its knob rests. This is the state that
  // clearing must bring back at the end.
  EXPECT_TRUE(reverb.Find(kRevIrMix)->IsInactive());
  DecodedAudio impulse;
  // Four samples, each half the one before, are enough for an impulse and quick to load. They are
  // written as floats.
  impulse.left = {1, 0.5f, 0.25f, 0.125f};
  const std::string path = library.Path() + "/hall.wav";
  ASSERT_TRUE(WriteWavFile(path, impulse, WavDepth::Float32));
  user.Click(*reverb.loadIr);
  ASSERT_TRUE(user.OpenChooser());
  // The chooser must open in the folder set for impulse responses in the preferences, which is
  // checked before the path is answered.
  EXPECT_EQ(user.OpenChooser()->folder,
            Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kSamplerIrs));
  user.ChoosePath(path);
  // Loading does not finish within the click, so the loop runs the plug-in's idle work and draws
  // frames until the mix is both awake and above 0. It gives up after 300 tries of 10 ms, about 3
  // s, and the checks below then fail.
  for (int tries = 0; tries < 300 && (reverb.Find(kRevIrMix)->IsInactive() || Value(kRevIrMix) == 0); ++tries) {
    Synth().OnIdle();
    user.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(Synth().Engine().StoredImpulseResponse(), nullptr);
  EXPECT_FALSE(reverb.Find(kRevIrMix)->IsInactive());
  // A first impulse sets the mix to a half, so that it is heard at once and not left at 0.
  EXPECT_EQ(Value(kRevIrMix), 0.5);
  user.Screenshot("fx_reverb_impulse");

  user.Click(*reverb.clearIr);
  user.Frame();
  // Clearing must drop the impulse in the engine and also put the mix back to 0; a mix left at 0.5
  // would hold a setting with nothing behind it.
  EXPECT_EQ(Synth().Engine().StoredImpulseResponse(), nullptr);
  EXPECT_EQ(Value(kRevIrMix), 0);
  EXPECT_TRUE(reverb.Find(kRevIrMix)->IsInactive());
}

TEST_F(FxRack, TheRackTheRailAndTheCardsStandWhereTheirFormulasPutThem) {
  const ui::Rect page = editor->Controls().pages.Page(PageKind::Fx).Bounds();
  // The rail at the right edge, the scroll strip left of it, the rack's view left of that.
  const float railWidth = std::max(180.0f, 0.135f * page.Width());
  ASSERT_NE(Rack().Rail(), nullptr);
  EXPECT_FALSE(Rack().Rail()->IsHidden());
  ExpectRect(Rack().Rail()->Bounds(), {page.right - 6 - railWidth, page.top + 6, page.right - 6, page.bottom - 6},
             "rail");
  // From the right come the 6 px margin, 22 px for the scroll strip, the rail and 6 px more. On a
  // page 2000 px wide the rail takes 270, so the content ends at 2000 - 6 - 22 - 270 - 6 = 1696.
  const ui::Rect content{page.left + 6, page.top + 6, page.right - 6 - 22 - railWidth - 6, page.bottom - 6};
  ExpectRect(Rack().Scroller().Viewport(), content, "viewport");
  // The buttons start 8 px in and 50 px down. The wide ones measure 94 px at a pitch of 102, which
  // leaves 8 px between them, and the row ends 10 px above the first card.
  const float x0 = content.left + 8, row = content.top + 50;
  ExpectRect(Rack().SaveButton()->Bounds(), {x0, row, x0 + 94, row + 22}, "SAVE FX");
  ExpectRect(Rack().LoadButton()->Bounds(), {x0 + 102, row, x0 + 196, row + 22}, "LOAD FX");
  ExpectRect(Rack().AddButton()->Bounds(), {x0 + 204, row, x0 + 298, row + 22}, "add");
  ExpectRect(Rack().ArpButton()->Bounds(), {x0 + 306, row, x0 + 366, row + 22}, "arp");
  ExpectRect(Rack().AllOn()->Bounds(), {content.right - 100, row, content.right - 4, row + 22}, "ALL FX");

  // Two cards stack in rack order from below the pinned strip, 6 px apart; the master sits at the foot.
  Set(kOsc1ToPhaser, 1);
  // The two effects are fed by different sources, which must not affect where their cards stand.
  Set(kMiniToFxReverb, 1);
  // Runs down the rack as the cards are placed: each adds its height and the gap of 6. The loop
  // follows FxOrder, so the test does not assume which of the two comes first.
  float y = content.top + 82;
  for (FxId id : FxOrder()) {
    if (id != FxId::Phaser && id != FxId::Reverb) continue;
    const auto& card = Card(id);
    const float height = id == FxId::Phaser ? 372 : 206;
    ExpectRect(card.rect, {content.left, y, content.right, y + height}, card.info->title.data());
    ExpectRect(card.routing->Bounds(), {card.rect.right - 100, y + 2, card.rect.right - 4, y + 24}, "sources");
    y += height + 6;
  }
  // The master rests at the foot of the view unless the cards reach further down. In a view 788 px
  // high the foot gives 684, while the two cards end at 82 + 372 + 6 + 206 + 6 = 672, so it stays
  // at the foot. With more cards it follows them.
  const float masterTop = std::max(y, content.bottom - 104);
  ExpectRect(Rack().Master().rect, {content.left, masterTop, content.right, masterTop + 104}, "master");

  // The phaser's knobs in one row left of its display, among them the jitter beside "3D"; the knob boxes are at
  // most 72 x 76, centred in their cells.
  const auto& phaser = Card(FxId::Phaser);
  const ParamId row1[] = {kPhaserMix,    kPhaserRate,   kPhaserDepth, kPhaserFb,
                          kPhaserCenter, kPhaserStereo, kPhaser3D,    kReservedExVintageJitter,
                          kPhsDrive,     kPhsManual,    kPhsWetPan,   kPhsHpHz,
                          kPhsMS};
  const ui::Rect s = phaser.rect;
  // The display's column takes 0.26 of the width at the right. On a card 1000 px wide and starting
  // at 0, the knobs' part ends at 1000 - 260 - 6 = 734 and offers 722 px.
  const float qr = s.right - 0.26f * s.Width() - 6, u = qr - s.left - 12, y0 = s.top + 20;
  // The row's height works out to 130 - 20 - 6 - 26 = 78 px, whatever the card's size. A column is
  // a thirteenth of the width, but at most 110: 722 / 13 gives about 55.5.
  const float h = s.top + 130 - y0 - 6 - 26, column = std::min(110.0f, u / 13);
  // The card's rectangle ignores the scrolling while the knobs' bounds follow it, so the offset is
  // taken off each expected height.
  const float scrolled = Rack().Scroller().Offset();
  for (size_t i = 0; i < std::size(row1); ++i) {
    const ui::Control* knob = phaser.Find(row1[i]);
    ASSERT_NE(knob, nullptr) << row1[i];
    // A pixel is left free on either side of the cell, so a column of 55.5 gives a knob 53.5 wide.
    // The height of 78 is cut to 76 and centred.
    const float left = s.left + 6 + static_cast<float>(i) * column + 1, right = left + column - 2;
    const float w = std::min(72.0f, right - left), kh = std::min(76.0f, h);
    const float cx = (left + right) / 2, cy = y0 + h / 2 - scrolled;
    ExpectRect(knob->Bounds(), {cx - w / 2, cy - kh / 2, cx + w / 2, cy + kh / 2}, std::to_string(row1[i]));
  }
  const auto* jitter = dynamic_cast<const editor::Knob*>(phaser.Find(kReservedExVintageJitter));
  ASSERT_NE(jitter, nullptr);
  // The card's label is its own text and not the parameter's name, which still calls it reserved.
  EXPECT_EQ(jitter->Label(), "Jitter");
  EXPECT_EQ(GetParamInfo(kReservedExVintageJitter).name, "Reserved (ex Vintage Jitter)");

  // Hiding the rail from the main menu gives the rack its width.
  user.Click(*editor->Controls().header.menu);
  user.ChooseMenuItem({"Theme", "Show routing panel"});
  user.Frame();
  // The menu item says "Show" while the preference says "hide", so choosing it once, with the rail
  // shown, must store true.
  EXPECT_TRUE(Synth().UserPreferences().Stored().Get(preference::kHideRoutingRail));
  EXPECT_TRUE(Rack().Rail()->IsHidden());
  // With the rail gone, the content ends at the margin and the scroll strip alone, 28 px from the
  // page's edge, and the card widens with it.
  EXPECT_NEAR(Rack().Scroller().Viewport().right, page.right - 6 - 22, 0.01);
  EXPECT_NEAR(Card(FxId::Phaser).rect.right, page.right - 6 - 22, 0.01);
  user.Click(*editor->Controls().header.menu);
  user.ChooseMenuItem({"Theme", "Show routing panel"});
  user.Frame();
  EXPECT_FALSE(Rack().Rail()->IsHidden());
  EXPECT_NEAR(Rack().Scroller().Viewport().right, content.right, 0.01);
}

/// The knob grids of the cards as the layout's formulas give them: each card alone in the rack, its rows of knobs in
/// columns from the card's left edge, each knob's box at most `box` wide and 76 high, centred in its cell.
TEST_F(FxRack, EachCardsKnobsStandInTheCellsTheirFormulasGive) {
  // One block of knobs on a regular raster, filled row by row and wrapped after `columns`. A card
  // whose rows differ in their number of columns needs a grid for each row.
  struct Grid {
    std::vector<ParamId> knobs;
    int columns;
    float left, column, top, rowHeight, box = 72;
  };
  using Grids = std::vector<Grid>;
  // The common card: the left part ends 0.26 of the width short of the right edge, less 6; the knobs start 20 below
  // the top; a bar row takes 26 more off the bottom.
  struct Skeleton {
    float x0, u, y0, h;
  };
  // On a card 206 px high with a bar row the knobs get 206 - 20 - 6 - 26 = 154 px.
  const auto skeleton = [](const ui::Rect& s, bool bar) {
    const float qr = s.right - 0.26f * s.Width() - 6;
    return Skeleton{s.left + 6, qr - s.left - 12, s.top + 20, s.bottom - (s.top + 20) - 6 - (bar ? 26 : 0)};
  };
  // Columns share the width but are never wider than 110, so few knobs on a wide card stay
  // together at the left: 722 px for 6 gives 110, not 120, and for 8 gives about 90.
  const auto columns = [](float width, float n) { return std::min(110.0f, width / n); };
  // Splits the height into two rows with 2 px between them: 154 px give two rows of 76, just the
  // largest height of a knob.
  const auto twoRows = [&](const ui::Rect& s, std::vector<ParamId> knobs, int n) {
    const Skeleton k = skeleton(s, true);
    return Grids{{std::move(knobs), n, k.x0, columns(k.u, n), k.y0, (k.h - 2) / 2}};
  };
  const auto oneRow = [&](const ui::Rect& s, std::vector<ParamId> knobs) {
    const Skeleton k = skeleton(s, true);
    const int n = static_cast<int>(knobs.size());
    return Grids{{std::move(knobs), n, k.x0, columns(k.u, n), k.y0, k.h}};
  };
  // The later cards' knobs span the whole width in one row.
  const auto wideRow = [&](const ui::Rect& s, std::vector<ParamId> knobs) {
    const int n = static_cast<int>(knobs.size());
    // The 52 px taken off are the 20 above the knobs, the 6 at the foot and the 26 of the bar row.
    return Grids{{std::move(knobs), n, s.left + 6, columns(s.Width() - 12, n), s.top + 20, s.bottom - s.top - 52}};
  };
  // The grids are functions of the card's rectangle, because that is known only once the effect is
  // routed.
  const struct {
    FxId id;
    std::function<Grids(const ui::Rect&)> grids;
  } cases[] = {
      {FxId::Bitcrusher,
       [&](const ui::Rect& s) {
         // Eleven knobs in six columns leave the last cell of the second row free.
         return twoRows(s,
                        {kCrushMix, kCrushSr, kBitCrush, kCrushDrive, kCrushDither, kCrushFilterHz, kCrushTilt,
                         kCrushStereo, kCrushDc, kCrushAsym, kCrushNs},
                        6);
       }},
      {FxId::RingMod,
       [&](const ui::Rect& s) {
         return oneRow(s, {kRingMix, kRingFreq, kRingHpHz, kRingStereo90, kRingEnv, kRingSub, kRingBell});
       }},
      {FxId::Chorus,
       [&](const ui::Rect& s) {
         return twoRows(
             s,
             {kChorusMix, kChorusRate, kChorusDepth, kChorusFeedback, kChorusBrilliance, kChorusVoices, kChorusSpread,
              kChorusBbd, kChorusStereo, kChoTzf, kChoWidth, kChoWow, kChoFlutter, kChoTone, kChorusDelay},
             8);
       }},
      {FxId::Flanger,
       [&](const ui::Rect& s) {
         return oneRow(
             s, {kFlangerMix, kFlangerRate, kFlangerDepth, kFlangerFb, kFlangerBarber, kFlangerStereo, kFlangerCenter});
       }},
      // The granular's bar row stands below its knobs as on the other cards.
      {FxId::Granular,
       [&](const ui::Rect& s) {
         return twoRows(
             s,
             {kGranMix, kGranDensity, kGranSize, kGranPitch, kGranSpread, kGranPos, kGranJitter, kGranStretch,
              kGranWLfoHz, kGranWLfoDep, kGranLpHz, kGranSpray, kGranScrub, kGranShimmer, kGranTexture, kGranReverse},
             8);
       }},
      // The delay's knobs take the whole width of their cells.
      {FxId::Delay,
       [&](const ui::Rect& s) {
         // The rows have six and seven columns, hence two grids. The box may grow with its column
         // here: at 110 px the limit is 110 and the knob takes the cell's full 108, where other
         // cards would stop at 72.
         const Skeleton k = skeleton(s, true);
         const float r = (k.h - 2) / 2, c1 = columns(k.u, 6), c2 = columns(k.u, 7);
         return Grids{{{kPiDelay, kDelayTime, kDelayFeedback, kDelayDamp, kDelayDrive, kDelayFlutter},
                       6,
                       k.x0,
                       c1,
                       k.y0,
                       r,
                       std::max(72.0f, c1)},
                      {{kDelDiffusion, kDelCrossFb, kDelHaas, kDelDuck, kDelayTimeR, kDelPhiMod, kDelFibLattice},
                       7,
                       k.x0,
                       c2,
                       k.y0 + r + 2,
                       r,
                       std::max(72.0f, c2)}};
       }},
      {FxId::Reverb,
       [&](const ui::Rect& s) {
         // The second row gives up 96 px at its right end, which hold the impulse mix knob, so its
         // eleven columns are not aligned with the twelve above.
         const Skeleton k = skeleton(s, true);
         const float r = (k.h - 2) / 2;
         return Grids{{{kFibReverb, kRevSize, kRevRoom, kRevDamp, kRevPreDelay, kRevWidth, kRevShimmer, kShimmerPitch,
                        kReverbMod, kRevModRate, kRevLowDecay, kRevMidGain},
                       12,
                       k.x0,
                       columns(k.u, 12),
                       k.y0,
                       r},
                      {{kRevHighDecay, kRevPreLowCut, kRevPreHighCut, kRevPostTilt, kRevDuck, kRevDuckThr, kRevDampLo,
                        kRevDiffusion, kRevGate, kRevGateThr, kRevGateMs},
                       11,
                       k.x0,
                       columns(k.u - 96, 11),
                       k.y0 + r + 2,
                       r}};
       }},
      // Three rows over the left part, which ends 108 short of the right edge.
      {FxId::Compressor,
       [&](const ui::Rect& s) {
         // The height left after the margins and a bar of 32 px is divided by three. Two of the
         // rows are checked here, and the third, with the bands' switches, in the test of the
         // choosers.
         const float x0 = s.left + 6, w = s.right - 108 - x0, y0 = s.top + 20, j = (s.bottom - 6 - y0 - 32) / 3;
         return Grids{
             {{kSacredComp, kCompThreshold, kCompAttack, kCompRelease, kCompKnee, kCompScHp, kCompMakeup,
               kCompLookahead, kCompUpwardCap},
              9,
              x0,
              columns(w, 9),
              y0,
              j - 2},
             {{kCompXoverLo, kCompXoverHi, kCompLowGain, kCompMidGain, kCompHighGain, kCompStereoLink, kCompRange,
               kCompLoUpThr, kCompLoUpRatio, kCompMidUpThr, kCompMidUpRatio, kCompHiUpThr, kCompHiUpRatio},
              13,
              x0,
              columns(w, 13),
              y0 + j,
              j - 2}};
       }},
      {FxId::Distortion,
       [&](const ui::Rect& s) {
         // The first row has eight columns, of which the filter's three knobs take the sixth to
         // eighth, so they get a grid of their own shifted by five columns. The second row has ten
         // narrower ones and starts one column in.
         const float x0 = s.left + 6, w = s.right - 184 - x0, y0 = s.top + 20, h = s.bottom - 6 - y0 - 52;
         const float q = columns(w, 8), q2 = columns(w, 10);
         return Grids{
             {{kDistMix, kTeslaDist, kDistTone, kDistBias}, 8, x0, q, y0, h / 2 - 2},
             {{kDistFCutoff, kDistFRes, kDistFBlend}, 8, x0 + 5 * q, q, y0, h / 2 - 2},
             {{kDistXLo, kDistXHi, kDistLoDrive, kDistMidDrive, kDistHiDrive, kDistLoMix, kDistMidMix, kDistHiMix},
              10,
              x0 + q2,
              q2,
              y0 + h / 2,
              h / 2 - 2}};
       }},
      {FxId::Transient,
       [&](const ui::Rect& s) {
         return wideRow(s, {kTransientMix, kTransientAttack, kTransientSustain, kTransientSpeed, kTransientOutput});
       }},
      {FxId::AutoWah,
       [&](const ui::Rect& s) {
         return wideRow(s, {kWahMix, kWahSensitivity, kWahFrequency, kWahResonance, kWahAttack, kWahRelease});
       }},
      {FxId::Gate,
       [&](const ui::Rect& s) {
         return wideRow(s,
                        {kGateMix, kGateThreshold, kGateRange, kGateAttack, kGateHold, kGateRelease, kGateScHighPass});
       }},
      {FxId::Filter,
       [&](const ui::Rect& s) {
         return wideRow(s, {kFilterFxMix, kFilterFxCutoff, kFilterFxResonance, kFilterFxDrive});
       }},
      {FxId::Tremolo,
       [&](const ui::Rect& s) {
         return wideRow(s, {kTremoloMix, kTremoloRate, kTremoloDepth, kTremoloStereo, kTremoloVibrato});
       }},
  };
  for (const auto& c : cases) {
    const FxSendInfo& sends = *FindFxSends(c.id);
    Set(sends.oscSends[0], 1);
    const auto& card = Card(c.id);
    // The card's rectangle can be compared with the knobs on screen only while the rack is not
    // scrolled, as the formulas below take no offset off.
    ASSERT_EQ(Rack().Scroller().Offset(), 0);
    for (const Grid& grid : c.grids(card.rect))
      for (size_t i = 0; i < grid.knobs.size(); ++i) {
        const ui::Control* knob = card.Find(grid.knobs[i]);
        ASSERT_NE(knob, nullptr) << card.info->title << " " << grid.knobs[i];
        // Counts through the rows: with six columns, index 7 falls in column 1 of row 1, the
        // second knob of the second row.
        const int column = static_cast<int>(i) % grid.columns, row = static_cast<int>(i) / grid.columns;
        // A cell of 110 px leaves 108 after a pixel on each side, and the box then limits the knob
        // to 72, centred. In a cell of 60 the knob is 58 wide.
        const float left = grid.left + column * grid.column + 1, right = grid.left + (column + 1) * grid.column - 1;
        const float top = grid.top + row * (grid.rowHeight + 2), bottom = top + grid.rowHeight;
        const float w = std::min(grid.box, right - left), h = std::min(76.0f, bottom - top);
        const ui::Point centre{(left + right) / 2, (top + bottom) / 2};
        const ui::Rect got = knob->Bounds();
        EXPECT_NEAR(got.CentreX(), centre.x, 0.01) << card.info->title << " " << grid.knobs[i];
        EXPECT_NEAR(got.CentreY(), centre.y, 0.01) << card.info->title << " " << grid.knobs[i];
        EXPECT_NEAR(got.Width(), w, 0.01) << card.info->title << " " << grid.knobs[i];
        EXPECT_NEAR(got.Height(), h, 0.01) << card.info->title << " " << grid.knobs[i];
      }
    // The card is removed so that the next one stands at the same place at the top.
    Set(sends.oscSends[0], 0);
  }
}

TEST_F(FxRack, TheArpeggiatorsAreaStandsWhereItsFormulasPutIt) {
  Set(kOsc1ToArp, 1);
  const editor::ArpCard& arp = Rack().Arp();
  const ui::Rect a = arp.Rect();
  const ui::Rect content = Rack().Scroller().Viewport();
  ASSERT_EQ(Rack().Scroller().Offset(), 0);
  // The arpeggiators' card takes the first place under the pinned strip, where the first effect
  // would stand otherwise.
  EXPECT_EQ(a.top, content.top + 82);
  // The editor takes 0.56 of the inner width and the controls the rest. On a card 1012 px wide and
  // starting at 0, it ends at 566, the controls start at 574, and a fifth of what is left is (1006
  // - 574) / 5 = 86.4 px.
  const float ex = a.left + 6 + 0.56f * (a.Width() - 12), u = ex + 8, c5 = (a.right - 6 - u) / 5;
  // Two rows of knobs, 80 px each, stand above the rows of choosers, which use quarters of the
  // same width.
  const float c4 = (a.right - 6 - u) / 4, y1 = a.top + 26, y2 = y1 + 80, y3 = y2 + 80, y4 = y3 + 26, y5 = y4 + 28;
  // The box of a quarter column, with 2 px off each side, so neighbours stand 4 px apart.
  const auto cell4 = [&](int j, float top, float bottom) {
    return ui::Rect{u + j * c4 + 2, top, u + (j + 1) * c4 - 2, bottom};
  };
  const editor::ArpCard::Twin& shown = arp.Arp(0);
  // The places are those of the first arpeggiator's set. The two faders are centred on the lines
  // between the fifths, 18 px to each side, and not in a cell.
  const struct {
    const ui::Control* control;
    ui::Rect want;
    const char* what;
  } cases[] = {
      {arp.Frame(), a, "panel"},
      {arp.Tabs(), {a.right - 150, a.top + 2, a.right - 8, a.top + 24}, "tabs"},
      {arp.Routing(), {a.right - 254, a.top + 2, a.right - 158, a.top + 24}, "sources"},
      {shown.on, {a.right - 520, a.top + 2, a.right - 408, a.top + 24}, "ARP 1 ON"},
      {shown.editor, {a.left + 6, a.top + 2, ex, a.bottom - 44}, "pattern editor"},
      {shown.speed, {u + c5 - 18, a.top + 30, u + c5 + 18, a.top + 102}, "speed"},
      {shown.accent, {u + 4 * c5 - 18, a.top + 30, u + 4 * c5 + 18, a.top + 102}, "accent"},
      {arp.MidiOut(), {u + 3.5f * c5 + 18, y1 + 93, u + 4.5f * c5 - 20, y1 + 115}, "MIDI OUT"},
      {shown.mode, cell4(0, y3, y3 + 22), "mode"},
      {shown.pattern, cell4(1, y3, y3 + 22), "pattern"},
      {shown.velocity, cell4(2, y3, y3 + 22), "velocity"},
      {shown.latch, cell4(3, y3, y3 + 22), "LATCH"},
      {shown.chord, cell4(0, y4, y4 + 22), "chord"},
      {shown.order, cell4(1, y4, y4 + 22), "order"},
      {shown.gateCurve, cell4(2, y4, y4 + 22), "gate curve"},
      {shown.restart, cell4(3, y4, y4 + 22), "restart"},
      {arp.SaveButton(), cell4(0, y5, y5 + 26), "Save"},
      {arp.LoadButton(), cell4(1, y5, y5 + 26), "Load"},
      {shown.noteSource, cell4(2, y5 + 1, y5 + 25), "note source"},
      {arp.CaptureButton(), cell4(3, y5, y5 + 26), "Capture"},
      {shown.transport, {u + 2, y5 + 32, a.right - 8, std::min(a.bottom - 6, y5 + 90)}, "transport"},
  };
  // The pointer is checked before its bounds are read, and the name goes into the message because
  // the table holds controls of many kinds.
  for (const auto& c : cases) {
    ASSERT_NE(c.control, nullptr) << c.what;
    ExpectRect(c.control->Bounds(), c.want, c.what);
  }
  // The knobs of the first two rows keep their boxes clear of the faders on the column lines.
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(shown.knobs[i]->Bounds().CentreX(), u + (i + 0.5f) * c5, 0.01) << i;
}

/// The rows of choosers and the other places that the cards' layouts give by formula.
TEST_F(FxRack, EachCardsChoosersAndButtonsStandWhereTheirFormulasPutThem) {
  using Places = std::vector<std::pair<ParamId, ui::Rect>>;
  // Places a row of equal cells from the left, 2 px in from each side: with a width of 170 the
  // boxes are 166 wide and 4 px apart.
  const auto barRow = [](std::vector<ParamId> params, float left, float width, float top, float bottom) {
    Places out;
    for (size_t i = 0; i < params.size(); ++i)
      out.push_back({params[i], {left + i * width + 2, top, left + (i + 1) * width - 2, bottom}});
    return out;
  };
  // The right end of the knobs' part on the common card, the same value the skeleton of the knob
  // grids uses.
  const auto qrOf = [](const ui::Rect& s) { return s.right - 0.26f * s.Width() - 6; };
  const struct {
    FxId id;
    std::function<Places(const ui::Rect&)> places;
  } cases[] = {
      {FxId::RingMod,
       [&](const ui::Rect& s) {
         // Three choosers share the width of the knobs' part but take at most 170 each. They are
         // 22 px high and end 6 px above the card's foot.
         const float u = qrOf(s) - s.left - 12;
         return barRow({kRingSacred, kRingShape, kRingShifter}, s.left + 6, std::min(170.0f, u / 3), s.bottom - 28,
                       s.bottom - 6);
       }},
      {FxId::Transient,
       [&](const ui::Rect& s) {
         return barRow({kTransientLink}, s.left + 6, std::min(170.0f, s.Width() - 12), s.bottom - 28, s.bottom - 6);
       }},
      {FxId::Compressor,
       [&](const ui::Rect& s) {
         // Three rows of `j` from `y0` end 38 px above the card's foot, so the bar of choosers
         // runs from 34 to 6 px above it.
         const float x0 = s.left + 6, xr = s.right - 108, y0 = s.top + 20, j = (s.bottom - 6 - y0 - 32) / 3;
         Places out = barRow({kCompMultiband, kCompDetect, kCompAutoMakeup, kCompTopology, kCompSacred, kCompVintage,
                              kCompRatio, kCompMode, kCompAutoRel},
                             x0, std::min(170.0f, (xr - x0) / 9), y0 + 3 * j + 4, y0 + 3 * j + 32);
         // Every fifth cell of the third row is its band's state switch.
         const float c = std::min(110.0f, (xr - x0) / 15), centre = y0 + 2 * j + (j - 2) / 2;
         for (const auto& [param, column] : {std::pair{kCompLowState, 4}, {kCompMidState, 9}, {kCompHighState, 14}})
           out.push_back({param, {x0 + column * c + 3, centre - 11, x0 + (column + 1) * c - 3, centre + 11}});
         return out;
       }},
      {FxId::Reverb,
       [&](const ui::Rect& s) {
         const float qr = qrOf(s), u = qr - s.left - 12, x0 = s.left + 6, y0 = s.top + 20;
         const float h = s.bottom - y0 - 32, r = (h - 2) / 2, c2 = std::min(110.0f, (u - 96) / 11);
         const float x1 = x0 + 11 * c2 + 4;
         // The bar must stop short of the two impulse buttons, which begin 100 px before `x1`, so
         // its five choosers share what is left up to 104 px before it.
         Places out = barRow({kRevSacred, kReverbHold, kRevAlgorithm, kRevReverse, kRevMatrix}, x0,
                             std::min(170.0f, (x1 - 104 - x0) / 5), s.bottom - 28, s.bottom - 6);
         // The mix knob's cell is the part of the second row that the eleven columns leave free,
         // and the knob is centred in it at 64 by 70.
         const ui::Rect mixCell{x1, y0 + r + 2, qr - 4, y0 + 2 * r + 2};
         out.push_back({kRevIrMix, mixCell.Centred(64, 70)});
         return out;
       }},
      {FxId::Eq,
       [&](const ui::Rect& s) {
         // The band switches share the width left of the column at the right, an eighth each.
         const float l = s.left, t = s.top, r = s.right, b = s.bottom, w = (r - 158 - (l + 4)) / 8;
         // The band's choosers are looked up by the first band's parameters, so this holds only
         // while the card shows that band, as it does until another is chosen.
         Places out = {{kEqB0Type, {l + 106, t + 20, l + 168, t + 38}},
                       {kEqB0Slope, {l + 172, t + 20, l + 228, t + 38}},
                       {kEqB0Ms, {l + 232, t + 20, l + 294, t + 38}},
                       {kEqAutoGain, {r - 146, t + 206, r - 4, t + 228}},
                       {kEqPhase, {r - 146, t + 234, r - 4, t + 256}}};
         for (int k = 0; k < 8; ++k)
           out.push_back(
               {editor::FxEqBandParam(k, kEqB0On), {l + 4 + k * w + 3, b - 28, l + 4 + (k + 1) * w - 3, b - 6}});
         return out;
       }},
  };
  for (const auto& c : cases) {
    const FxSendInfo& sends = *FindFxSends(c.id);
    Set(sends.oscSends[0], 1);
    const auto& card = Card(c.id);
    ASSERT_EQ(Rack().Scroller().Offset(), 0);
    for (const auto& [param, want] : c.places(card.rect)) {
      const ui::Control* control = card.Find(param);
      ASSERT_NE(control, nullptr) << card.info->title << " " << param;
      ExpectRect(control->Bounds(), want, std::string(card.info->title) + " " + std::to_string(param));
    }
    if (c.id == FxId::Reverb) {
      // "Load IR" and "Clear" share the foot of the second row's end.
      const ui::Rect& s = card.rect;
      // Repeats the way to `x1` used for the mix knob. The two buttons run from 100 px before it
      // to 4 px short of the knobs' part, and meet around the middle with 4 px between them.
      const float qr = qrOf(s), u = qr - s.left - 12, x1 = s.left + 6 + 11 * std::min(110.0f, (u - 96) / 11) + 4;
      const float m = (x1 - 100 + qr - 4) / 2;
      EXPECT_NEAR(card.loadIr->Bounds().left, x1 - 100, 0.01);
      EXPECT_NEAR(card.loadIr->Bounds().right, m - 2, 0.01);
      EXPECT_NEAR(card.clearIr->Bounds().left, m + 2, 0.01);
      EXPECT_NEAR(card.clearIr->Bounds().right, qr - 4, 0.01);
      EXPECT_NEAR(card.clearIr->Bounds().top, s.bottom - 26, 0.01);
    }
    Set(sends.oscSends[0], 0);
  }
}

}  // namespace

namespace {

// A page's edges and the state of the rail, with the content and rail rectangles they must give,
// written out as numbers so that no formula is repeated.
struct FxFrameCase {
  float left, top, right, bottom;
  bool railHidden;
  ui::Rect content, rail;
};

TEST(FxPageFrame, TheContentLeavesTheScrollStripAndTheRailAtTheRight) {
  // The rail is 0.135 of the page's width, never narrower than 180; hidden, the content takes its width too.
  const FxFrameCase cases[] = {
      {0, 0, 2000, 800, false, {6, 6, 1696, 794}, {1724, 6, 1994, 794}},
      {0, 0, 1000, 800, false, {6, 6, 786, 794}, {814, 6, 994, 794}},
      {10, 20, 1000, 800, true, {16, 26, 972, 794}, {}},
  };
  for (const FxFrameCase& c : cases) {
    // Called without a window, so the frame depends on the page's rectangle and the switch alone.
    // For 1000 px, 0.135 would be 135, so the rail takes 180 and the content ends at 1000 - 6 - 22
    // - 180 - 6 = 786. Hidden, the content ends at 972 and the rail is empty.
    const editor::FxPageFrame frame = editor::FxPageFrameFor({c.left, c.top, c.right, c.bottom}, c.railHidden);
    for (const auto& [got, want] : {std::pair{frame.content, c.content}, {frame.rail, c.rail}}) {
      EXPECT_NEAR(got.left, want.left, 1e-3) << c.right;
      EXPECT_NEAR(got.top, want.top, 1e-3) << c.right;
      EXPECT_NEAR(got.right, want.right, 1e-3) << c.right;
      EXPECT_NEAR(got.bottom, want.bottom, 1e-3) << c.right;
    }
  }
}

}  // namespace

// A host's automation reaches the window on the plug-in's timer, as every host runs it: the routing it moves brings
// the effect's card into the rack, or takes it out, whether the rack showed at the time or was shown later.
TEST_F(FxRack, AHostsAutomationOfARoutingBringsTheCardAndTakesItAway) {
  // The same routing is tried with the page in front and behind another one, since a page that is
  // not shown could miss the change. The third case uses another source and another effect.
  const struct {
    ParamId send;
    FxId effect;
    bool pageShown;
  } cases[] = {{kMasterToComp, FxId::Compressor, true},
               {kMasterToComp, FxId::Compressor, false},
               {kOsc2ToDelay, FxId::Delay, false}};
  const auto automate = [&](const auto& c, double value) {
    // Moves the window to another page first, so that the change arrives while the rack is hidden.
    if (!c.pageShown) editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
    user.Frame();
    // Goes through the host and not through the fixture's Set, which would tell the window itself
    // and hide a missing delivery.
    host.Set(c.send, value);
    host.Flush();  // the block that carries it, then the timer
    host.Idle();
    user.Frame();
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
    user.Frame();
    // Confirms that the value reached the plug-in, so a missing card points to the window and not
    // to the host.
    EXPECT_EQ(host.Get(c.send), value) << c.send;
  };
  for (const auto& c : cases) {
    // Each case must start without the card. The second uses the same send as the first, so it
    // relies on the card having been taken away at the end of that one.
    ASSERT_TRUE(Card(c.effect).rect.IsEmpty()) << c.send;
    automate(c, 1);
    EXPECT_FALSE(Card(c.effect).rect.IsEmpty()) << c.send << (c.pageShown ? " on the shown page" : " shown later");
    automate(c, 0);
    EXPECT_TRUE(Card(c.effect).rect.IsEmpty()) << c.send << (c.pageShown ? " on the shown page" : " shown later");
  }
}
