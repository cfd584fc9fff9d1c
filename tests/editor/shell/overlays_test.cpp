#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/browser/preset_browser.h"
#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/modsources/env_editor.h"
#include "editor/routing/routing_rail.h"
#include "editor/shell/mod_drag_overlay.h"
#include "editor/shell/mod_source_style.h"
#include "editor/shell/param_tooltips.h"
#include "editor/shell/tooltip_overlay.h"
#include "editor/simple/mode_button.h"
#include "editor/theme/palette.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/tab_strip.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_info.h"
#include "model/routes/param_dests.h"
#include "plugin/editor_listener.h"
#include "plugin/session/job_runner.h"
#include "shell_rig.h"

namespace test {
namespace {

class Overlays : public ShellRig {
 protected:
  TooltipOverlay& Tooltips() { return *Controls().overlays.tooltips; }
  /// A control bound to a parameter, as the pages hold, in a group of its own so that the page's controls are not its
  /// neighbours.
  ui::Control& AddKnob(const ui::Rect& bounds, ParamId id) {
    if (!knobs_) knobs_ = &Controls().pages.Page(0).Add<ui::Group>(editor->GetScene().Bounds());
    ui::Control& knob = knobs_->Add<ui::Control>(bounds, id);
    knob.SetTooltip(ParamTooltip(id));
    return knob;
  }

  ui::Group* knobs_ = nullptr;
};

TEST_F(Overlays, ATooltipAppearsAfterTheMouseHasRestedFor450Ms) {
  const ui::Control& panic = *Controls().header.panic;
  const ui::Point at = panic.Bounds().Centre();
  // The overlay sees the mouse arrive in the next frame, and counts from there.
  user->MoveTo(at);
  user->Wait(440);
  EXPECT_FALSE(Tooltips().IsBoxShown());
  user->Wait(20);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  EXPECT_EQ(Tooltips().Title(), "Info");
  EXPECT_EQ(Tooltips().Text(), "All notes off (panic)");
  // Near the right edge the box moves left, to 306 from the edge.
  EXPECT_EQ(Tooltips().BoxRect().left, 1590 - 306);
  EXPECT_EQ(Tooltips().BoxRect().top, at.y + 20) << "below the pointer's arrow";
  user->Screenshot("tooltip");
  user->MoveTo({700, 400});
  EXPECT_FALSE(Tooltips().IsBoxShown());
}

// The hover stays with a pressed control while its button is held; a drag off it, as a modulation source is dragged
// to its target, leaves it all the same.
TEST_F(Overlays, ATooltipGoesWhenADragTakesThePointerOffItsControl) {
  AddKnob({600, 400, 640, 440}, kAttack);
  user->MoveTo({620, 420});
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  user->Press({620, 420});
  user->MoveTo({625, 430});
  EXPECT_TRUE(Tooltips().IsBoxShown()) << "still over its control";
  user->MoveTo({800, 300});
  user->Wait(500);
  EXPECT_FALSE(Tooltips().IsBoxShown());
  user->Release();
}

// The selector's box tells how to open the browser: once a click has opened it, the box would only hide its header.
TEST_F(Overlays, APanelOpenedUnderARestingMouseEndsItsControlsTooltip) {
  PresetSelector& selector = *Controls().header.presets;
  const ui::Point icon = selector.IconRect().Centre();
  user->MoveTo(icon);
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  user->Click(icon);
  ASSERT_TRUE(Controls().overlays.browser->IsOpen());
  user->Wait(1000);
  EXPECT_FALSE(Tooltips().IsBoxShown()) << "over the browser's header";
  user->Click(icon);
  ASSERT_FALSE(Controls().overlays.browser->IsOpen());
  user->Wait(1000);
  EXPECT_FALSE(Tooltips().IsBoxShown());
  // Back on the control after leaving it, the box comes as ever.
  user->MoveTo({700, 400});
  user->Wait(100);
  user->MoveTo(icon);
  user->Wait(500);
  EXPECT_TRUE(Tooltips().IsBoxShown());
}

TEST_F(Overlays, AParametersTooltipShowsItsValueAndRange) {
  AddKnob({600, 400, 640, 440}, kAttack);
  user->MoveTo({620, 420});
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  // A parameter with a help entry shows the entry's title and text.
  EXPECT_EQ(Tooltips().Title(), "Envelope Attack");
  EXPECT_EQ(Tooltips().Text().rfind("How long the envelope takes to rise", 0), 0u) << Tooltips().Text();
  EXPECT_EQ(Tooltips().BoxRect().left, 620 + 14);
  EXPECT_EQ(Tooltips().BoxRect().top, 420 + 20);
  const std::string before = Tooltips().ValueLine();
  EXPECT_NE(before.find("   ("), std::string::npos) << before;
  Synth().EditParam(kAttack, GetParamInfo(kAttack).max, ParamSource::Ui);
  user->Wait(100);
  EXPECT_NE(Tooltips().ValueLine(), before);
  user->Screenshot("tooltip-parameter");
  AddKnob({600, 860, 640, 900}, kUnison);
  user->MoveTo({620, 880});
  user->Wait(500);
  // Near the bottom the box opens above the pointer.
  EXPECT_EQ(Tooltips().BoxRect().bottom, 880 - 14);
}

TEST_F(Overlays, AControlThatEditsSeveralParametersIsNotExplainedByTheFirst) {
  ui::Control& editor = AddKnob({600, 400, 700, 460}, kAttack);
  editor.Bind(kDecay, 1);
  editor.SetTooltip("");
  user->MoveTo({650, 430});
  user->Wait(500);
  EXPECT_FALSE(Tooltips().IsBoxShown()) << Tooltips().Title();
  EXPECT_EQ(Tooltips().ValueLine(), "");
  editor.SetTooltip("Drag the corners");
  user->MoveTo({660, 440});
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  EXPECT_EQ(Tooltips().Title(), "Info");
  EXPECT_EQ(Tooltips().Text(), "Drag the corners");
}

// The envelope's editor edits all its stages: over a corner it explains that stage, elsewhere nothing.
TEST_F(Overlays, TheEnvelopeEditorExplainsTheStageOfTheCornerUnderThePointer) {
  editor::EnvelopeEditor* envelope = nullptr;
  for (ui::Control* c : editor->GetScene().Root().All())
    if (auto* e = dynamic_cast<editor::EnvelopeEditor*>(c); e && e->IsVisible()) envelope = e;
  ASSERT_NE(envelope, nullptr);
  const auto corners = envelope->Geometry().Corners();
  const editor::EnvelopeBinding binding = editor::EnvelopeBinding::Of(envelope->Envelope());
  const struct {
    int corner;
    editor::EnvelopeBinding::Value stage;
  } cases[] = {
      {2, editor::EnvelopeBinding::Attack}, {4, editor::EnvelopeBinding::Decay}, {6, editor::EnvelopeBinding::Release}};
  for (const auto& c : cases) {
    user->MoveTo({1, 1});
    user->MoveTo(corners[static_cast<size_t>(c.corner)]);
    user->Frame(TooltipOverlay::kDelayMs + 20);
    ASSERT_TRUE(Tooltips().IsBoxShown()) << c.corner;
    const auto help = editor->Context().Params().HelpFor(binding.ids[c.stage]);
    ASSERT_TRUE(help);
    EXPECT_EQ(Tooltips().Title(), help->title) << c.corner;
    EXPECT_FALSE(Tooltips().ValueLine().empty());
  }
  // Between the corners, high over the outline.
  user->MoveTo({1, 1});
  user->MoveTo({(corners[2].x + corners[4].x) / 2, envelope->Bounds().top + 4});
  user->Frame(TooltipOverlay::kDelayMs + 20);
  EXPECT_FALSE(Tooltips().IsBoxShown()) << Tooltips().Title() << ": " << Tooltips().Text();
}

// Over every page and tab of the built editor, each control that the pointer can reach shows the help of what lies
// under the pointer: the parameter it edits there, or its own text, and never that of another parameter. A control
// whose own text is set shows it.
TEST_F(Overlays, EveryControlsTooltipNamesWhatLiesUnderThePointer) {
  ui::Scene& scene = editor->GetScene();
  const editor::ParamFacts& facts = editor->Context().Params();
  std::set<const ui::Control*> seen;
  std::vector<std::string> faults;
  size_t shown = 0;
  const auto name = [](const ui::Control& c) {
    const ui::Rect b = c.Bounds();
    return std::string(typeid(c).name()) + " p" + std::to_string(c.Param()) + " at " + std::to_string(int(b.left)) +
           "," + std::to_string(int(b.top));
  };
  // A point of the control where the pointer reaches it, if there is one.
  const auto reach = [&](const ui::Control& c) -> std::optional<ui::Point> {
    for (const float down : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
      for (const float across : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
        if (const ui::Point p = c.Bounds().At(across, down); scene.ControlAt(p) == &c) return p;
    return std::nullopt;
  };
  const auto sweep = [&](const std::string& state) {
    user->Frame();
    std::vector<const ui::Control*> controls;
    for (const ui::Control* c : scene.Root().All())
      if (c->IsVisible() && !c->Bounds().IsEmpty() && !seen.contains(c)) controls.push_back(c);
    for (const ui::Control* c : controls) {
      if (!c->IsVisible()) continue;
      const std::optional<ui::Point> at = reach(*c);
      if (!at) {
        if (!c->Tooltip().empty() && scene.Bounds().Intersects(c->Bounds()) && !c->IgnoresMouse())
          faults.push_back(state + ": " + name(*c) + " is covered, its help never shows");
        if (!c->Tooltip().empty() && c->IgnoresMouse()) {
          faults.push_back(state + ": " + name(*c) + " takes no pointer, its help never shows");
          seen.insert(c);
        }
        continue;
      }
      seen.insert(c);
      user->MoveTo({1, 1});
      user->MoveTo(*at);
      user->Frame(TooltipOverlay::kDelayMs + 20);
      if (scene.Input().Hovered() != c) continue;  // it opened or moved something as the pointer came
      const int index = c->ValueCount() == 1 ? 0 : c->ValueIndexAt(*at);
      const int param = index >= 0 && index < c->ValueCount() ? c->Param(index) : ui::kNoParam;
      if (!Tooltips().IsBoxShown()) {
        if (!c->Tooltip().empty()) faults.push_back(state + ": " + name(*c) + " has help that does not show");
        continue;
      }
      ++shown;
      const std::string& title = Tooltips().Title();
      if (param >= 0 && facts.Exists(param)) {
        const auto help = facts.HelpFor(param);
        if (title != (help ? help->title : facts.Name(param)))
          faults.push_back(state + ": " + name(*c) + " shows \"" + title + "\"");
      } else if (!dynamic_cast<const editor::MultiCheck*>(c)) {
        if (title != "Info" || Tooltips().Text() != c->Tooltip())
          faults.push_back(state + ": " + name(*c) + " shows \"" + title + "\"");
        for (int v = 0; v < c->ValueCount(); ++v)
          if (c->Param(v) >= 0 && Tooltips().Text() == ParamTooltip(c->Param(v)))
            faults.push_back(state + ": " + name(*c) + " shows the help of its parameter " +
                             std::to_string(c->Param(v)) + " away from it");
      }
    }
  };
  for (int page = 0; page < Pages::kCount; ++page) {
    editor->Controls().pages.Show(page);
    sweep("page " + std::to_string(page));
    std::vector<const editor::TabStrip*> strips;
    for (const ui::Control* c : Controls().pages.Page(page).All())
      if (const auto* strip = dynamic_cast<const editor::TabStrip*>(c); strip && strip->IsVisible())
        strips.push_back(strip);
    for (const editor::TabStrip* strip : strips)
      for (int tab = 0; tab < strip->TabCount() && strip->IsVisible(); ++tab) {
        user->Click(strip->TabCell(tab).Centre());
        sweep("page " + std::to_string(page) + " tab " + std::to_string(tab) + " of " + name(*strip));
      }
  }
  // The effects' cards and the arpeggiator's, as a sound that uses them shows them.
  const auto set = [&](ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
  };
  for (const FxSendInfo& sends : kFxSends) set(sends.oscSends[0], 1);
  set(kOsc1ToArp, 1);
  set(kArpMode, 1);
  editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Fx));
  for (int scroll = 0; scroll < 40; ++scroll) {
    sweep("effects scrolled " + std::to_string(scroll));
    user->Wheel({700, 500}, -3);
  }
  // The simple view, whose knobs stand for the parameters that the sound uses.
  user->Click(*scene.Find<editor::KVModeBtn>(editor::KVModeBtn::kSimpleTag));
  const size_t before = seen.size();
  sweep("simple view");
  EXPECT_GT(seen.size(), before) << "the simple view shows controls of its own";
  EXPECT_GT(shown, 300u);
  std::string list;
  for (const std::string& fault : faults) list += fault + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}

// The box stays beside the pointer, however large the control under it, and moves only at the window's edges.
TEST(TooltipPlacement, BesideThePointerFlippingOnlyAtTheEdges) {
  const ui::Rect editorBounds(0, 0, 1590, 906);
  const struct {
    ui::Point pointer;
    float height;
    ui::Rect expected;
  } cases[] = {
      {{650, 400}, 120, {664, 420, 964, 540}},     // right of and below the arrow
      {{1500, 450}, 120, {1284, 470, 1584, 590}},  // pushed left, 306 from the right edge
      {{-20, 450}, 120, {6, 470, 306, 590}},       // never left of 6
      {{650, 850}, 120, {664, 716, 964, 836}},     // opens above: height and 14 above the pointer
      {{650, 760}, 120, {664, 780, 964, 900}},     // just fits below
      {{650, 100}, 248, {664, 120, 964, 368}},     // the tallest box below the header
      {{650, 200}, 800, {664, 6, 964, 806}},       // taller than the room below and above
      {{1590, 906}, 38, {1284, 854, 1584, 892}},   // the bottom right corner
  };
  for (const auto& c : cases) {
    const ui::Rect box = PlaceTooltip(c.pointer, 300, c.height, editorBounds);
    EXPECT_EQ(box, c.expected) << c.pointer.x << "," << c.pointer.y;
  }
}

// Over a large control the box still opens at the pointer, not past the control's neighbours.
TEST_F(Overlays, ATooltipOpensAtThePointerOverALargeControl) {
  const ui::Control& knob = AddKnob({600, 300, 700, 420}, kAttack);
  AddKnob({600, 430, 700, 550}, kUnison);
  user->MoveTo({700, 600});
  const ui::Point at = knob.Bounds().Centre();
  user->MoveTo(at);
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  EXPECT_EQ(Tooltips().BoxRect().left, at.x + 14);
  EXPECT_EQ(Tooltips().BoxRect().top, at.y + 20);
  // While the mouse moves inside the control the box keeps its place.
  user->MoveTo(at + ui::Point{20, -30});
  user->Wait(100);
  EXPECT_EQ(Tooltips().BoxRect().top, at.y + 20);
  user->Screenshot("tooltip-large-knob");
}

TEST_F(Overlays, AGroupOfCheckItemsExplainsItsFirstItemThatIsOn) {
  Synth().EditParam(kAttack, GetParamInfo(kAttack).min, ParamSource::Ui);
  Synth().EditParam(kUnison, GetParamInfo(kUnison).max, ParamSource::Ui);
  Controls().pages.Page(0).Add<editor::MultiCheck>(
      editor->Context(), ui::Rect(600, 400, 700, 420),
      std::vector<editor::CheckItem>{{.param = kAttack, .label = "A"}, {.param = kUnison, .label = "U"}});
  user->MoveTo({690, 410});
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  const auto help = editor->Context().Params().HelpFor(kUnison);
  ASSERT_TRUE(help);
  EXPECT_EQ(Tooltips().Title(), help->title);
  EXPECT_EQ(Tooltips().Text(), help->text);
}

TEST_F(Overlays, TurningTooltipsOffHidesTheBoxButNotTheNotices) {
  user->MoveTo(Controls().header.drone->Bounds().Centre());
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  Synth().EditorState().tooltipsOn = false;
  Synth().EditorView().ShowNotice("Scala loaded: five (5 degrees)", 6);
  user->Frame();
  user->Frame();
  EXPECT_FALSE(Tooltips().IsBoxShown());
  EXPECT_EQ(*editor->Notices().Current(editor->GetScene().NowMs()), "Scala loaded: five (5 degrees)");
  user->Screenshot("notice");
  user->Wait(6000);
  EXPECT_EQ(editor->Notices().Current(editor->GetScene().NowMs()), nullptr);
}

TEST_F(Overlays, WhatThePluginAsksIsShownInTheNextFrame) {
  Synth().EditorView().ShowMessage("The preset could not be read.");
  Synth().EditorView().ShowFailedLoad(LoadTarget::Sampler, "The sample \"kick.wav\" is missing.");
  EXPECT_EQ(user->MessageText(), "");
  user->Frame();
  EXPECT_EQ(user->MessageText(), "The preset could not be read.");
  EXPECT_EQ(*editor->Notices().Current(editor->GetScene().NowMs()), "The sample \"kick.wav\" is missing.");
  user->Screenshot("message");
  user->AnswerMessage(ui::Answer::Ok);
}

TEST_F(Overlays, WhatASamplerLoadLeftOutStaysUntilTheUserDoesSomething) {
  Synth().EditorView().ShowFailedLoad(LoadTarget::Sampler, "Ogg files are not read: a.ogg.");
  user->Frame();
  user->Wait(20000);
  const auto current = [&] { return editor->Notices().Current(editor->GetScene().NowMs()); };
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(*current(), "Ogg files are not read: a.ogg.");
  user->Click(Controls().header.drone->Bounds().Centre());
  user->Frame();
  EXPECT_EQ(current(), nullptr);
}

TEST(ParamTooltips, TheFirstMatchingKeywordGivesTheDescription) {
  const auto withName = [](std::string_view name) {
    for (int id = 0; id < kNumParams; ++id)
      if (GetParamInfo(static_cast<ParamId>(id)).name == name) return id;
    ADD_FAILURE() << name;
    return 0;
  };
  EXPECT_EQ(ParamTooltip(kAttack).rfind("Time to rise from zero to full level.  (", 0), 0u);
  for (int id = 0; id < kNumParams; ++id) {
    const std::string& name = GetParamInfo(static_cast<ParamId>(id)).name;
    if (name.find("Sub Oct") == std::string::npos) continue;
    EXPECT_EQ(ParamTooltip(id).rfind("Octave of the sub-oscillator.", 0), 0u) << name;
  }
  const int keySet = withName("KeySet");
  EXPECT_EQ(ParamTooltip(keySet).rfind("KeySet  (0.00-", 0), 0u) << ParamTooltip(keySet);
}

TEST(ModSourceStyle, SourcesWithoutAStyleOfTheirOwnShareOne) {
  EXPECT_EQ(mod_style::ModSourceColor(ModSourceId::Off).a, 0);
  EXPECT_EQ(mod_style::ModSourceColor(ModSourceId::Lfo1), ui::Rgb(120, 220, 255));
  EXPECT_STREQ(mod_style::ModSourceShortName(ModSourceId::Env1), "ENV 1");
  const auto unlisted = static_cast<ModSourceId>(45);
  EXPECT_EQ(mod_style::ModSourceColor(unlisted), ui::Rgb(200, 200, 220));
  EXPECT_STREQ(mod_style::ModSourceShortName(unlisted), "Mod");
}

TEST_F(Overlays, ADraggedSourceRingsOnlyAControlThatCanTakeIt) {
  ModDragOverlay& overlay = *Controls().overlays.modDrag;
  ui::Control& cutoff = AddKnob({600, 400, 660, 460}, kFilterCutoff);
  AddKnob({600, 500, 660, 560}, kKeySet);
  editor::ModDragState& drag = editor->Context().modDrag;
  drag = {
      .active = true, .source = static_cast<uint8_t>(ModSourceId::Lfo1), .start = {100, 100}, .current = {630, 430}};
  user->Frame();
  EXPECT_EQ(overlay.TargetAt(drag.current), &cutoff);
  EXPECT_EQ(overlay.LabelRect().Width(), 42);  // "LFO 1": five letters of 6 px, and 12
  user->Screenshot("mod-drag");
  EXPECT_EQ(overlay.TargetAt({630, 530}), nullptr);
  EXPECT_EQ(overlay.TargetAt({10, 300}), nullptr);
  drag.source = 45;
  EXPECT_EQ(overlay.LabelRect().Width(), 40);
}

// A drag held still asks for no frame away from a target, and over one for a frame only when its ring's pulse changes
// what is drawn, and then for the rings alone.
TEST_F(Overlays, ADraggedSourceHeldStillDrawsOnlyWhatChanges) {
  AddKnob({600, 400, 660, 460}, kFilterCutoff);
  editor::ModDragState& drag = editor->Context().modDrag;
  drag = {.active = true, .source = static_cast<uint8_t>(ModSourceId::Lfo1), .start = {100, 100}, .current = {10, 300}};
  user->Frame();
  ui::Image last = user->Screenshot();
  for (int frame = 0; frame < 20; ++frame) user->Frame();
  EXPECT_FALSE(user->TakeRepaint()) << "held away from a target";
  drag.current = {630, 430};
  // After the frame that brings the label and the rings, what a pulse marks lies within the rings' reach, and the
  // window shows as drawn whole.
  ui::Scene& scene = editor->GetScene();
  const ui::Rect rings = ui::Rect{600, 400, 660, 460}.Inset(-13);
  const auto markedOutside = [&scene, &rings] {
    float area = 0;
    for (const ui::Control* whose :
         {static_cast<const ui::Control*>(nullptr), static_cast<const ui::Control*>(&scene.Root())}) {
      const ui::DirtyRegion marked = scene.DirtyBeside(whose);
      for (const ui::Rect& rect : marked.Rects()) {
        const ui::Rect inside = rect.Intersection(rings);
        area += rect.Width() * rect.Height() - inside.Width() * inside.Height();
      }
    }
    return area;
  };
  int repaints = 0, unchanged = 0;
  for (int frame = 0; frame < 75; ++frame) {  // a turn of the pulse
    user->Frame();
    const float outside = markedOutside();
    if (!user->TakeRepaint()) continue;
    if (repaints > 0) {
      EXPECT_EQ(outside, 0) << "frame " << frame;
      EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << "frame " << frame;
    }
    ++repaints;
    ui::Image picture = user->Screenshot();
    unchanged += picture.pixels == last.pixels;
    last = std::move(picture);
  }
  EXPECT_GT(repaints, 30);
  EXPECT_EQ(unchanged, 0);
  drag = {};
  user->Frame();
  EXPECT_TRUE(user->TakeRepaint()) << "the end of the drag";
}

// A fast drag of the LFO 1 tab that comes to rest on F1 Res, having just passed F1 X-FM: a picture painted after the
// last move, before the next frame's tick, rings F1 Res, where the drop then makes its route.
TEST_F(Overlays, TheRingOfADraggedSourceIsWhereTheDropWillLand) {
  ui::Scene& scene = editor->GetScene();
  auto* lfoTabs = dynamic_cast<editor::TabStrip*>(scene.ControlAt({1030, 480}));
  ASSERT_NE(lfoTabs, nullptr);
  const ui::Control* res = nullptr;
  for (const ui::Control* control : scene.Root().All())
    if (control->IsVisible() && control->Param() == kFilterRes) res = control;
  ASSERT_NE(res, nullptr);
  const ui::Point onRes = res->Bounds().Centre(), passed = onRes + ui::Point(150, 0);
  const ui::Control* passedKnob = Controls().overlays.modDrag->TargetAt(passed);
  ASSERT_NE(passedKnob, nullptr);
  ASSERT_NE(passedKnob, res);

  user->Press(lfoTabs->TabCell(0).Centre());
  user->MoveTo(passed);
  scene.Input().MouseMove(onRes, {});
  const ui::Image shot = user->Screenshot();
  // The ring's inner line runs a pixel outside the control, in the source's light blue.
  const auto ringed = [&](const ui::Control& control) {
    const ui::Rect& r = control.Bounds();
    int lit = 0;
    for (int y = static_cast<int>(r.top + 4); y < static_cast<int>(r.bottom - 4); ++y) {
      const ui::Color c = shot.At(static_cast<int>(r.left) - 1, y);
      lit += c.b > 150 && c.g > 130 && c.r + 40 < c.g;
    }
    return lit > (r.Height() - 8) / 2;
  };
  EXPECT_TRUE(ringed(*res));
  EXPECT_FALSE(ringed(*passedKnob));
  user->MoveTo(onRes);
  user->Release();
  ASSERT_EQ(Synth().Engine().Inputs().routes.ModRouteCount(), 1);
  EXPECT_EQ(Synth().Engine().Inputs().routes.GetModRoute(0).destination, ModDestForParam(kFilterRes));
}

// The LFO 1 tab dragged along the first filter's knobs, as a hand does it, and dropped on F1 Res: each move marks no
// more than the label it left and the one it brings, with the rings round the knob it left and the one it found;
// the drop no more than those and the knob that now shows its route. After each, the window shows as drawn whole, in
// every theme and at both scales.
TEST_F(Overlays, ADraggedSourceDrawsOnlyItsLabelAndTheRingsItLeavesAndFinds) {
  // The header's DSP reading is the wall time that each block took: held still, so that only the drag moves what the
  // window shows.
  editor->Context().Links().quality.loadPercent = [] { return 2.0f; };
  ui::Scene& scene = editor->GetScene();
  auto* lfoTabs = dynamic_cast<editor::TabStrip*>(scene.ControlAt({1030, 480}));
  ASSERT_NE(lfoTabs, nullptr);
  const ModDragOverlay& overlay = *Controls().overlays.modDrag;
  const ui::Control* res = nullptr;
  for (const ui::Control* control : scene.Root().All())
    if (control->IsVisible() && control->Param() == kFilterRes) res = control;
  ASSERT_NE(res, nullptr);
  // Out of the strip, then along the row from right to left at half a knob's pitch, over knobs and the gaps between,
  // to rest on F1 Res.
  const ui::Point tab = lfoTabs->TabCell(0).Centre(), onRes = res->Bounds().Centre();
  std::vector<ui::Point> path = {tab + ui::Point(0, 12), tab + ui::Point(-300, 60)};
  for (int step = 8; step >= -2; --step) path.push_back(onRes + ui::Point(37.f * static_cast<float>(step), 0));
  path.push_back(onRes);
  int targets = 0;
  for (const ui::Point at : path) targets += overlay.TargetAt(at) != nullptr;
  ASSERT_GE(targets, 5);
  // What a frame of the drag may show, worked out from the pointer and the knob under it: the label beside the
  // pointer with its outline (the longest short name is 7 letters), and the rings 13 units round the knob.
  const auto shows = [&overlay](ui::Point at) {
    std::vector<ui::Rect> areas = {{at.x + 8 - 4, at.y - 8 - 4, at.x + 8 + 7 * 6 + 12 + 4, at.y + 8 + 4}};
    if (const ui::Control* target = overlay.TargetAt(at)) areas.push_back(target->Bounds().Inset(-13));
    return areas;
  };
  const auto areaOf = [](const std::vector<ui::Rect>& areas) {
    float sum = 0;
    for (const ui::Rect& r : areas) sum += r.Width() * r.Height();
    return sum;
  };
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    for (int theme = 0; theme < editor::kThemeCount; ++theme) {
      const std::string step = std::to_string(scale) + ", " + std::string(editor::ThemeName(theme));
      editor->Context().SetPalette(editor::Palette(editor::LookSettings{.theme = theme}));
      user->Press(tab);
      (void)user->Screenshot();
      ui::Point from = tab;
      for (const ui::Point to : path) {
        user->MoveTo(to);
        std::vector<ui::Rect> allowed = shows(from);
        for (const ui::Rect& r : shows(to)) allowed.push_back(r);
        EXPECT_LE(user->MarkedArea(), areaOf(allowed)) << step << ", moved to " << to.x << "," << to.y;
        EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", moved to " << to.x << "," << to.y;
        from = to;
      }
      // Let go over F1 Res: the label and the rings go, the knob shows its route, the tab its hand lifted, the
      // routing column its new row and the header its undo step.
      user->Release();
      user->Frame();
      std::vector<ui::Rect> allowed = shows(from);
      allowed.push_back(lfoTabs->TabCell(0).Inset(-1));
      for (const ui::Control* control : scene.Root().All())
        if (control->IsVisible() &&
            (dynamic_cast<const editor::RoutingRail*>(control) || dynamic_cast<const HeaderIconButton*>(control)))
          allowed.push_back(control->DrawArea());
      EXPECT_LE(user->MarkedArea(), areaOf(allowed)) << step << ", dropped";
      EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", dropped";
      const auto& routes = Synth().Engine().Inputs().routes;
      ASSERT_GE(routes.ModRouteCount(), 1) << step;
      EXPECT_EQ(routes.GetModRoute(routes.ModRouteCount() - 1).destination, ModDestForParam(kFilterRes)) << step;
      // The pages drawn ahead while the drag went on show without it.
      for (const int page : {1, 0}) {
        for (int frame = 0; frame < 10; ++frame) user->Frame();
        Controls().pages.Show(page);
        user->Frame();
        EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", page " << page << " shown";
      }
      for (int frame = 0; frame < 40; ++frame) user->Frame();  // until the page tabs' underlines have glided to rest
    }
  }
}

// Over the FX page: the Reverb card's Size knob explains itself, and its box goes as the pointer moves off the card
// onto an empty part of the page.
TEST_F(Overlays, ATooltipGoesWhenThePointerLeavesForAnEmptyPartOfThePage) {
  Controls().pages.Show(editor::PageIndex(editor::PageKind::Fx));
  Synth().EditParam(FindFxSends(FxId::Reverb)->masterSwitch, 1, ParamSource::Host);
  Synth().OnParamChangeUI(FindFxSends(FxId::Reverb)->masterSwitch, ParamSource::Host);
  user->Frame();
  const ui::Control* size = nullptr;
  for (const ui::Control* control : editor->GetScene().Root().All())
    if (control->IsVisible() && control->Param() == kRevSize) size = control;
  ASSERT_NE(size, nullptr);
  user->MoveTo(size->Bounds().Centre());
  user->Wait(500);
  ASSERT_TRUE(Tooltips().IsBoxShown());
  const ui::Point empty{700, 620};
  user->MoveTo(empty);
  ASSERT_EQ(editor->GetScene().ControlAt(empty)->Param(), -1) << "no control of the card";
  EXPECT_FALSE(Tooltips().IsBoxShown());
  user->Wait(2000);
  EXPECT_FALSE(Tooltips().IsBoxShown());
}

}  // namespace
}  // namespace test
