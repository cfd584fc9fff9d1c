#include "editor/fx/fx_rack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "editor/editor.h"
#include "editor/fx/chain_strip.h"
#include "editor/links/param_edits.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "model/effects/fx_order.h"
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

class FxRack : public test::LibraryFixture {
 protected:
  void SetUp() override {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
    user.Frame();
  }
  double Value(ParamId id) { return Synth().Params().Get(id); }
  FxRackSection& Rack() {
    for (const auto& section : editor->Controls().pages.Page(PageKind::Fx).Sections())
      if (auto* rack = dynamic_cast<FxRackSection*>(section.get())) return *rack;
    throw std::logic_error("no rack");
  }
  const FxRackSection::Card& Card(FxId id) { return Rack().Cards()[id]; }
  /// Every control of the page that can be seen and clicked.
  std::vector<const ui::Control*> Clickable() {
    std::vector<const ui::Control*> out;
    Collect(editor->Controls().pages.Page(PageKind::Fx), out);
    return out;
  }
  static void Collect(const ui::Control& parent, std::vector<const ui::Control*>& out) {
    for (const auto& child : parent.Children()) {
      const ui::Control& control = *child;
      if (control.IsHidden() || control.Bounds().IsEmpty()) continue;
      if (dynamic_cast<const editor::Knob*>(&control) || dynamic_cast<const editor::Dropdown*>(&control) ||
          dynamic_cast<const editor::Slider*>(&control) || dynamic_cast<const editor::PowerPill*>(&control) ||
          dynamic_cast<const editor::MultiCheck*>(&control) || dynamic_cast<const editor::ActionButton*>(&control))
        out.push_back(&control);
      Collect(control, out);
    }
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST_F(FxRack, AnEmptyRackShowsNoCardAndAddFxRoutesAnEffectSoItsCardAppears) {
  for (const editor::FxCardInfo& info : editor::FxCards()) EXPECT_TRUE(Card(info.id).rect.IsEmpty()) << info.title;
  // The master section rests at the foot of an empty rack, which has nothing to scroll.
  EXPECT_EQ(Rack().Scroller().MaxScroll(), 0);
  EXPECT_EQ(Rack().Master().rect.bottom, Rack().Scroller().Viewport().bottom);
  const editor::Knob* volume = Rack().Master().knobs.back();
  EXPECT_EQ(volume->Param(), kVolume);
  const double level = Value(kVolume);
  user.Drag(volume->Bounds().Centre(), volume->Bounds().Centre() + ui::Point{0, 30});
  user.Frame();
  EXPECT_LT(Value(kVolume), level);
  user.Click(*Rack().AddButton());
  user.ChooseMenuItem({"Reverb"});
  user.Frame();
  const editor::MultiSelectPopup* popup = nullptr;
  for (const auto& child : editor->GetScene().Popups().Children())
    if (auto* open = dynamic_cast<const editor::MultiSelectPopup*>(child.get())) popup = open;
  ASSERT_NE(popup, nullptr);
  std::optional<ui::Point> osc1;
  const ui::Rect panel = popup->Panel();
  for (float y = panel.top; y < panel.bottom && !osc1; ++y)
    if (popup->RowAt({panel.CentreX(), y}) == 0) osc1 = ui::Point{panel.CentreX(), y + 4};
  ASSERT_TRUE(osc1);
  user.Click(*osc1);
  user.Frame();
  EXPECT_GE(Value(kOsc1ToReverb), 0.5);
  EXPECT_FALSE(Card(FxId::Reverb).rect.IsEmpty());
  EXPECT_FALSE(Card(FxId::Reverb).knobs.front()->Bounds().IsEmpty());
}

TEST_F(FxRack, CardsStackInRackOrderAndEachKnobTakesItsOwnParameter) {
  Set(kOsc1ToEq, 1);
  Set(kSampToReverb, 1);
  Set(kMiniToFxGate, 1);
  const auto& reverb = Card(FxId::Reverb);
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
    if (knob->Bounds().IsEmpty()) continue;
    const double before = Value(static_cast<ParamId>(knob->Param()));
    const float up = Synth().Params().GetNormalized(static_cast<ParamId>(knob->Param())) < 0.5 ? -40 : 40;
    user.Drag(knob->Bounds().Centre(), knob->Bounds().Centre() + ui::Point{0, up});
    user.Frame();
    EXPECT_NE(Value(static_cast<ParamId>(knob->Param())), before) << knob->Label();
  }
}

TEST_F(FxRack, AFullRackScrollsByTheWheelWithoutTurningTheKnobUnderThePointer) {
  user.Screenshot("fx_empty");
  for (const FxSendInfo& sends : kFxSends) Set(sends.oscSends[0], 1);
  ASSERT_GT(Rack().Scroller().MaxScroll(), 0);
  user.Screenshot("fx_full");
  // No two shown controls overlap, and each takes its own click.
  const auto shown = Clickable();
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds()))
          << shown[i]->Bounds().left << "," << shown[i]->Bounds().top << " vs " << shown[j]->Bounds().left << ","
          << shown[j]->Bounds().top;
  const editor::Knob* knob = Card(FxId::Eq).knobs.front();
  const ui::Point under = knob->Bounds().Centre();
  const double before = Value(static_cast<ParamId>(knob->Param()));
  user.Wheel(under, -3);
  user.Frame();
  EXPECT_EQ(Value(static_cast<ParamId>(knob->Param())), before);
  EXPECT_GT(Rack().Scroller().Offset(), 0);
  user.Screenshot("fx_full_scrolled");
  for (float scale : {0.7f, 1.6f}) {
    editor->GetScene().SetDrawScale(scale);
    user.Frame();
    user.Screenshot("fx_full_scale_" + std::to_string(static_cast<int>(scale * 100)));
  }
  editor->GetScene().SetDrawScale(1);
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
  const float offset = Rack().Scroller().Offset();
  std::optional<ui::Point> gap;
  for (const editor::FxCardInfo& info : editor::FxCards()) {
    const ui::Rect shown = Rack().Scroller().Shown(Card(info.id).rect);
    if (!shown.IsEmpty() && shown.bottom + 3 < Rack().Scroller().Viewport().bottom)
      gap = {shown.CentreX(), shown.bottom + 3};
  }
  ASSERT_TRUE(gap);
  user.Wheel(*gap, -1);
  user.Frame();
  EXPECT_GT(Rack().Scroller().Offset(), offset);

  // The scroll bar: a press at the bottom of its track scrolls to the end.
  const ui::Rect track = Rack().ScrollBar()->Bounds();
  user.Click({track.CentreX(), track.bottom - 2});
  user.Frame();
  EXPECT_EQ(Rack().Scroller().Offset(), Rack().Scroller().MaxScroll());
}

TEST_F(FxRack, ASourceSentToTheArpeggiatorsShowsBothArpeggiatorCardsAboveTheEffects) {
  Set(kOsc1ToReverb, 1);
  for (const auto& arp : Rack().Arps()) EXPECT_TRUE(arp.rect.IsEmpty());
  user.Click(*Rack().AddButton());
  user.ChooseMenuItem({"Arpeggiator"});
  user.Frame();
  const editor::MultiSelectPopup* popup = nullptr;
  for (const auto& child : editor->GetScene().Popups().Children())
    if (auto* open = dynamic_cast<const editor::MultiSelectPopup*>(child.get())) popup = open;
  ASSERT_NE(popup, nullptr);
  const ui::Rect panel = popup->Panel();
  for (float y = panel.top; y < panel.bottom; ++y)
    if (popup->RowAt({panel.CentreX(), y}) == 3) {
      user.Click({panel.CentreX(), y + 4});
      break;
    }
  user.PressKey(ui::Key::Escape);
  user.Frame();
  EXPECT_GE(Value(kSampToArp), 0.5);
  const auto& arps = Rack().Arps();
  ASSERT_FALSE(arps[0].rect.IsEmpty());
  EXPECT_LT(arps[0].rect.bottom, arps[1].rect.top);
  EXPECT_LT(arps[1].rect.bottom, Card(FxId::Reverb).rect.top);
  user.Screenshot("fx_arps");
  const editor::Knob* octaves = arps[1].knobs[1];
  EXPECT_EQ(octaves->Param(), kArp2Oct);
  const double before = Value(kArp2Oct);
  user.Drag(octaves->Bounds().Centre(), octaves->Bounds().Centre() + ui::Point{0, -150});
  user.Frame();
  EXPECT_NE(Value(kArp2Oct), before);
}

TEST_F(FxRack, DraggingAChipChangesWhatIsHeard) {
  // Distortion then a ring modulator sounds unlike the ring modulator then distortion.
  host.Set({{kOsc1ToDist, 1}, {kOsc1ToRingMod, 1}, {kDistMix, 1}, {kTeslaDist, 1}, {kRingMix, 1}});
  host.Set(kDistBias, host.Get(kDistBias) + 0.3);
  user.Frame();
  const auto rms = [](const test::StereoAudio& audio) {
    double sum = 0;
    for (float x : audio.left) sum += double(x) * x;
    return std::sqrt(sum / double(std::max<size_t>(1, audio.left.size())));
  };
  const test::StereoAudio before = host.Play(57, 0.4, 0.1);
  const test::StereoAudio again = host.Play(57, 0.4, 0.1);
  const editor::ChainStrip& chain = *Rack().Chain();
  ASSERT_EQ(chain.ChipOrder().size(), 2u);
  user.Drag(chain.ChipRect(0, 2).Centre(), chain.ChipRect(1, 2).Centre() + ui::Point{40, 0});
  user.Frame();
  const test::StereoAudio after = host.Play(57, 0.4, 0.1);
  ASSERT_GT(rms(before), 1e-3);
  const double spread = std::abs(rms(before) - rms(again));
  EXPECT_GT(std::abs(rms(before) - rms(after)), 5 * spread + 0.01)
      << "rms " << rms(before) << " again " << rms(again) << " reordered " << rms(after);
}

TEST_F(FxRack, AChipSwitchesItsEffectAndDraggingItMovesTheEffectInTheOrder) {
  Set(kOsc1ToDelay, 1);
  Set(kOsc1ToReverb, 1);
  Set(kOsc1ToChorus, 1);
  const editor::ChainStrip& chain = *Rack().Chain();
  std::vector<FxId> chips = chain.ChipOrder();
  ASSERT_EQ(chips.size(), 3u);
  const int count = 3;
  const FxId first = chips[0], last = chips[2];

  const ParamId firstOn = FindFxSends(first)->onSwitch;
  const bool wasOn = Value(firstOn) >= 0.5;
  user.Click(chain.ChipRect(0, count).Centre());
  user.Frame();
  EXPECT_EQ(Value(firstOn) >= 0.5, !wasOn);

  // Dragged past the last chip, the first effect runs after the others, and its card follows them.
  user.Drag(chain.ChipRect(0, count).Centre(), chain.ChipRect(2, count).Centre() + ui::Point{80, 0});
  user.Frame();
  chips = chain.ChipOrder();
  ASSERT_EQ(chips.size(), 3u);
  EXPECT_EQ(chips[2], first);
  EXPECT_EQ(chips[1], last);
  const FxOrder order = Synth().Sound().Matrix().EffectOrder();
  EXPECT_GT(std::ranges::find(order, first) - order.begin(), std::ranges::find(order, last) - order.begin());
  EXPECT_GT(Card(first).rect.top, Card(last).rect.top);
  EXPECT_EQ(Value(firstOn) >= 0.5, !wasOn);  // a drag switches nothing

  // Undo puts the effect back, and the cards follow.
  Synth().History().Undo();
  for (int frame = 0; frame < 10; ++frame) user.Frame(50);
  EXPECT_EQ(chain.ChipOrder()[0], first);
  EXPECT_LT(Card(first).rect.top, Card(last).rect.top);
}

TEST_F(FxRack, AnFxPresetBringsBackTheRackAndLeavesTheVoiceAlone) {
  Set(kOsc1ToReverb, 1);
  Set(kRevSize, 0.8);
  Set(kOsc1Level, 0.4);
  const std::string path = library.Path() + "/rack.kvfxp";
  user.Click(*Rack().SaveButton());
  user.ChoosePath(path);
  user.Frame();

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
  EXPECT_NEAR(Value(kOsc1Level), 0.9, 1e-6);
  EXPECT_FALSE(Card(FxId::Reverb).rect.IsEmpty());
  EXPECT_TRUE(Card(FxId::Delay).rect.IsEmpty());

  const std::string junk = library.Path() + "/junk.kvfxp";
  ASSERT_TRUE(platform::WriteFileSafely(junk, AsBytes(std::string_view("not a preset"))));
  user.Click(*Rack().LoadButton());
  user.ChoosePath(junk);
  user.Frame();
  user.AnswerMessage(ui::Answer::Ok);
  EXPECT_NEAR(Value(kRevSize), 0.8, 1e-6);
}

TEST_F(FxRack, ControlsAreGreyedWhereTheirEffectsSettingsLeaveThemNoPart) {
  Set(kOsc1ToComp, 1);
  Set(kOsc1ToChorus, 1);
  const auto knobFor = [this](FxId id, ParamId param) -> const editor::Knob* {
    for (const editor::Knob* knob : Card(id).knobs)
      if (knob->Param() == param) return knob;
    return nullptr;
  };
  const editor::Knob* lowGain = knobFor(FxId::Compressor, kCompLowGain);
  const editor::Knob* rate = knobFor(FxId::Chorus, kChorusRate);
  ASSERT_TRUE(lowGain && rate);
  user.Frame();
  EXPECT_TRUE(lowGain->IsInactive());
  EXPECT_FALSE(rate->IsInactive());
  Set(kCompMultiband, 1);
  Set(kChorusEnsemble, 2);
  user.Frame();
  EXPECT_FALSE(lowGain->IsInactive());
  EXPECT_TRUE(rate->IsInactive());
}

}  // namespace
