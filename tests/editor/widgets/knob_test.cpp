/*
 * Presses, drags and types on knobs in a scene without a window, then reads the outcome from the
 * fake parameters, their log of edits and the routes the rig records. The fixture supplies one
 * knob on a continuous parameter; tests that need steps, semitones or a macro label add a second
 * knob beside it. The plain functions for names, linked values, ring positions and the cap's mesh
 * are checked without a scene. The last tests look at the redraw rate and at the pixels of two
 * scenes that are alive at once.
 */
#include "editor/widgets/knob.h"

#include <gtest/gtest.h>

#include "editor/widgets/knob_cap.h"
#include "editor/widgets/knob_geometry.h"
#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

constexpr int kCutoff = 10, kMode = 11, kMacro = 12, kPitch = 13;
const ui::Rect kKnobBounds(100, 100, 160, 170);

struct KnobTest : ::testing::Test {
  test::WidgetRig rig;
  Knob& knob = rig.scene.Root().Add<Knob>(rig.context, kKnobBounds, kCutoff, "Cutoff");
  // With a size of 0 the square is 28 px wide, so for these bounds its centre is (130, 135.5).
  ui::Point centre = KnobSquare(kKnobBounds, 0).Centre();

  // Runs after the members are built, so the knob exists before its parameter does. A knob that
  // needed the range in its constructor would fail here.
  void SetUp() override { rig.AddParam(kCutoff, {.min = 0, .max = 1, .defaultValue = 0.25}, 0.2); }
};

TEST_F(KnobTest, DragsVerticallyByTheWholeRangeOver200PixelsOr1250Fine) {
  // Upward movement adds, and the 30 px sideways in each drag add nothing. From 0.2, 100 px give
  // 0.2 + 100/200 = 0.7, and with Shift 0.2 + 100/1250 = 0.28. The last two rows run past the ends
  // of the range and stop at 0 and 1.
  const struct {
    ui::Modifiers mods;
    float up;
    double expected;
  } cases[] = {{{}, 100, 0.7}, {ui::kShift, 100, 0.28}, {{}, -50, 0.0}, {{}, 400, 1.0}};
  for (const auto& c : cases) {
    rig.params.values[kCutoff] = 0.2;
    rig.params.log.clear();
    rig.user.Drag(centre, {centre.x + 30, centre.y - c.up}, c.mods);
    EXPECT_NEAR(rig.params.Value(kCutoff), c.expected, 1e-6) << c.up;
    // The gesture has to open before its first edit and close after its last, which is why the log
    // is cleared for each case.
    EXPECT_EQ(rig.params.log.front(), "begin 10");
    EXPECT_EQ(rig.params.log.back(), "end 10");
  }
}

TEST_F(KnobTest, AStepOrderShowsAndDragsTheEnumerationInItsOwnOrder) {
  rig.AddParam(kMode, {.min = 0, .max = 4, .step = 1}, 0);
  auto& stepped = rig.scene.Root().Add<Knob>(rig.context, ui::Rect(300, 100, 360, 170), kMode, "Mode");
  stepped.SetStepOrder({2, 0, 1, 4, 3});
  ASSERT_TRUE(stepped.IsStepped());
  // The order lists values by position: the value 0 sits at position 1 of 0 to 4 and so shows as
  // 1/4.
  EXPECT_DOUBLE_EQ(stepped.DisplayValue(), 0.25);
  const ui::Point c = KnobSquare(stepped.Bounds(), 0).Centre();
  rig.user.Drag(c, {c.x, c.y - 100});  // 50 px a step
  EXPECT_EQ(rig.Plain(kMode), 4);      // position 1 + 2 = 3 holds the value 4
  rig.user.Drag(c, {c.x, c.y - 100}, ui::kShift);
  EXPECT_EQ(rig.Plain(kMode), 4) << "0.32 of a step rounds to none";

  // An order has to hold each value of the range once. Here 0 comes twice and 4 is left out, so
  // the knob stops being stepped.
  stepped.SetStepOrder({0, 0, 1, 2, 3});
  EXPECT_FALSE(stepped.IsStepped());
  stepped.SetStepOrder({0, 1, 2});
  EXPECT_FALSE(stepped.IsStepped()) << "three steps for a range of five values";
}

// A double click whose first press closed a pop-up over the knob is the pop-up's: see the drop-down list's tests.
TEST_F(KnobTest, ADoubleClickResets) {
  rig.user.DoubleClick(centre);
  EXPECT_DOUBLE_EQ(rig.params.Value(kCutoff), 0.25);
  // Moves the value off the default again, so that the second reset has something to change.
  rig.params.values[kCutoff] = 0.9;
  rig.user.Wait(600);
  rig.user.DoubleClick(centre);
  EXPECT_DOUBLE_EQ(rig.params.Value(kCutoff), 0.25);
}

TEST_F(KnobTest, TheWheelChangesNothingButMayScrollSomethingElse) {
  rig.user.Wheel(centre, 3);
  EXPECT_DOUBLE_EQ(rig.params.Value(kCutoff), 0.2);
  float scrolled = 0;
  knob.onWheel = [&](float delta) { scrolled += delta; };
  rig.user.Wheel(centre, 2);
  EXPECT_EQ(scrolled, 2);
  EXPECT_DOUBLE_EQ(rig.params.Value(kCutoff), 0.2);
}

TEST_F(KnobTest, ARightClickOpensTheSharedMenuAndNotTheHosts) {
  rig.user.RightClick(centre);
  EXPECT_EQ(rig.hooks.menus, std::vector<int>{kCutoff});
  EXPECT_EQ(std::ranges::count(rig.params.log, std::string("menu 10")), 0);
}

TEST_F(KnobTest, TheValueTextHidesOnRequestExceptInSemitones) {
  rig.facts.units[kCutoff] = "Hz";
  rig.user.Frame();
  EXPECT_EQ(knob.ValueText(), "0.20 Hz");
  rig.context.hideKnobValues = true;
  EXPECT_TRUE(knob.ValueTextHidden());
  rig.AddParam(kPitch, {.min = -24, .max = 24, .step = 1}, 0.5);
  rig.facts.units[kPitch] = "st";
  auto& pitch = rig.scene.Root().Add<Knob>(rig.context, ui::Rect(300, 100, 360, 170), kPitch, "Pitch");
  // Both knobs share the context that hides the values; the unit st alone keeps this one's text in
  // view. Its range of -24 to 24 has 0 in the middle, which makes it bipolar.
  EXPECT_FALSE(pitch.ValueTextHidden());
  EXPECT_TRUE(pitch.IsBipolar());
  EXPECT_FALSE(knob.IsBipolar());
}

TEST_F(KnobTest, AMacroLabelRenamesOnAClickAndDragsItsSourceOntoAControl) {
  struct Names : MacroNames {
    std::string names[4];
    int version = 0;
    std::string Name(int slot) const override { return names[slot]; }
    void SetName(int slot, const std::string& name) override {
      names[slot] = name;
      ++version;
    }
    int Version() const override { return version; }
  } names;
  rig.context.SetMacros(names);
  rig.AddParam(kMacro);
  auto& macro = rig.scene.Root().Add<Knob>(rig.context, ui::Rect(300, 100, 360, 170), kMacro, "Macro 1");
  macro.SetModSource(12);
  macro.SetNameSlot(0);
  // Routes name destinations, not parameters. The drop on the cutoff knob below resolves to 7; a
  // parameter without an entry would give 0.
  rig.live.destinations[kCutoff] = 7;
  const ui::Point label(330, 105);

  rig.user.Drag(label, {label.x + 5, label.y});
  ASSERT_TRUE(macro.IsEditingLabel()) << "5 px is still a click";
  // The expected name adds up from the label "Macro 1": Backspace leaves "Macro ", typing makes
  // "Macro Energy  ", and Enter stores it without the blanks at the end.
  rig.user.PressKey(ui::Key::Backspace);
  rig.user.Type("Energy  ");
  rig.user.PressKey(ui::Key::Enter);
  EXPECT_EQ(names.names[0], "Macro Energy");
  EXPECT_EQ(macro.Label(), "Macro Energy");

  // The same label dragged farther carries the source 12 instead of opening the editor, and the
  // drop lands on the fixture's knob.
  rig.user.Drag(label, centre);
  ASSERT_EQ(rig.routes.size(), 1u);
  EXPECT_EQ(rig.routes[0].source, 12);
  EXPECT_EQ(rig.routes[0].destination, 7);
  EXPECT_EQ(rig.routes[0].amount, 0.5f);
  EXPECT_FALSE(rig.context.modDrag.active);
  EXPECT_DOUBLE_EQ(rig.params.Value(kMacro), 0) << "the label does not turn the knob";

  rig.user.Drag(label, {450, 300});
  EXPECT_EQ(rig.routes.size(), 1u) << "nothing under the drop";
}

TEST(KnobRules, MacroNamesAreTrimmedAndCutBetweenCharacters) {
  EXPECT_EQ(TrimMacroName("  Wobble  "), "Wobble");
  EXPECT_EQ(TrimMacroName("   "), "");
  EXPECT_EQ(TrimMacroName("abcdefghijklmnopqrst"), "abcdefghijklmnop");
  // Fourteen letters and two é make 18 bytes. The limit of 16 bytes keeps one é, where a limit of
  // 16 characters would have kept both.
  EXPECT_EQ(TrimMacroName("abcdefghijklmn\u00E9\u00E9"), "abcdefghijklmn\u00E9") << "é is two bytes";
  std::string text = "ab\u00E9";
  // Both bytes of the é have to go, since one left behind would be broken UTF-8.
  RemoveLastCharacter(text);
  EXPECT_EQ(text, "ab");
}

TEST(KnobRules, ALinkedValueFollowsItsLink) {
  // AtMost takes the smaller of the two but does not fall below 1, so a link of 0 shows 1. Modulo
  // gives 7 mod 5 = 2, and 0 for a link of 0 instead of dividing by it. AtLeastPlus50 raises the
  // value to the link plus 50: 10 becomes 55, while 80 stays.
  const struct {
    double plain;
    int linked;
    KnobLinkMode mode;
    double shown;
  } cases[] = {{9, 5, KnobLinkMode::AtMost, 5},         {3, 5, KnobLinkMode::AtMost, 3},
               {4, 0, KnobLinkMode::AtMost, 1},         {7, 5, KnobLinkMode::Modulo, 2},
               {7, 0, KnobLinkMode::Modulo, 0},         {10, 5, KnobLinkMode::AtLeastPlus50, 55},
               {80, 5, KnobLinkMode::AtLeastPlus50, 80}};
  for (const auto& c : cases) EXPECT_EQ(LinkedPlain(c.plain, c.linked, c.mode), c.shown) << c.plain << " " << c.linked;
}

TEST(KnobRules, TheModulationRingFollowsTheKnobsLaw) {
  EXPECT_DOUBLE_EQ(ModRingPosition(0.5, 0.2, 0, 0, false), 0.7);
  EXPECT_DOUBLE_EQ(ModRingPosition(0.9, 0.5, 0, 0, false), 1.0);
  // With the last argument true the offset is added to the square root and the sum squared: 0.25
  // becomes 0.5, plus 0.25 is 0.75, and its square is 0.5625.
  EXPECT_NEAR(ModRingPosition(0.25, 0.25, 0, 0, true), 0.5625, 1e-9);
  // Five steps lie a quarter apart. From the shown position 0.25 an offset of 0.3 reaches 0.55,
  // and the ring rests on the step at 0.5.
  EXPECT_DOUBLE_EQ(ModRingPosition(0, 0.3, 5, 0.25, false), 0.5);
  // With y growing downwards, 3π/4 points to the lower left and 3π/2 straight up, so half the
  // range is a turn of 3π/4.
  EXPECT_NEAR(KnobAngle(0), 3 * std::numbers::pi / 4, 1e-6);
  EXPECT_NEAR(KnobAngle(0.5), 3 * std::numbers::pi / 2, 1e-6);
  EXPECT_EQ(KnobSquare({0, 0, 60, 70}, 0), ui::Rect(16, 21.5f, 44, 49.5f));
}

TEST(KnobCap, TheDomeIsOneMeshOf703VerticesAnd3888Indices) {
  const auto vertices = KnobCap::Vertices();
  const auto indices = KnobCap::Indices();
  // The counts fit a grid of 18 by 36 quads: 19 * 37 = 703 vertices of 8 floats each, and 18 * 36
  // * 6 = 3888 indices.
  ASSERT_EQ(vertices.size(), 703u * 8);
  EXPECT_EQ(indices.size(), 3888u);
  EXPECT_FLOAT_EQ(vertices[1], 1) << "the first vertex is the top pole";
  EXPECT_NEAR(vertices[(702) * 8 + 1], 0, 1e-6) << "the last lies on the rim";
  // The largest index is the last vertex, so no triangle reads past the end of the vertex data.
  EXPECT_EQ(*std::ranges::max_element(indices), 702u);
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

TEST_F(KnobTest, LiveModulationRedrawsAtMostEightTimesASecond) {
  rig.live.destinations[kCutoff] = 3;
  int repaints = 0;
  // Takes the repaint still pending from the setup, which would otherwise count as one caused by
  // modulation.
  rig.user.TakeRepaint();
  for (int frame = 0; frame < 60; ++frame) {
    // The offset changes sign from frame to frame and grows, for example -0.58 and then 0.59, so
    // there is something new to draw each time and the count shows the limit on the rate.
    rig.live.readouts[3] = {.offset = 0.01f * static_cast<float>(frame % 2 ? frame : -frame), .depth = 0.3f};
    rig.user.Frame();
    repaints += rig.user.TakeRepaint() ? 1 : 0;
  }
  // Sixty frames of 16 ms last 0.96 s, which at eight a second makes about 7.7 repaints; the
  // bounds leave room for where the frames fall.
  EXPECT_GE(repaints, 6);
  EXPECT_LE(repaints, 9);
}

/// The brightness of the middle of a knob's cap.
int CapBrightness(const ui::Image& image, const Knob& knob) {
  const ui::Point c = KnobSquare(knob.Bounds(), knob.KnobSize()).Centre();
  const ui::Color pixel = image.At(static_cast<int>(c.x), static_cast<int>(c.y));
  return pixel.r + pixel.g + pixel.b;
}

TEST(KnobWindows, EachWindowDrawsItsCapsAndClosingOneLeavesTheOtherDrawing) {
  // Held by pointer so that it can be destroyed and built again while the second rig lives on.
  auto first = std::make_unique<test::WidgetRig>(200, 200);
  test::WidgetRig second(200, 200);
  for (test::WidgetRig* rig : {first.get(), &second}) rig->AddParam(kCutoff, {}, 0.3);
  const Knob& a = first->scene.Root().Add<Knob>(first->context, ui::Rect(20, 20, 100, 110), kCutoff, "A");
  const Knob& b = second.scene.Root().Add<Knob>(second.context, ui::Rect(20, 20, 100, 110), kCutoff, "B");
  EXPECT_GT(CapBrightness(first->user.Screenshot(), a), 60);
  EXPECT_GT(CapBrightness(second.user.Screenshot(), b), 60);
  for (int round = 0; round < 3; ++round) {
    // The knob behind the reference a dies with its rig here, so the rounds use the newly added
    // one instead. If closing this scene released something the other still draws with, the next
    // cap would come out dark.
    first.reset();
    second.params.values[kCutoff] = 0.4 + 0.1 * round;  // the cap renders again
    second.scene.InvalidateAll();
    EXPECT_GT(CapBrightness(second.user.Screenshot(), b), 60) << round;
    first = std::make_unique<test::WidgetRig>(200, 200);
    first->AddParam(kCutoff, {}, 0.3);
    const Knob& again = first->scene.Root().Add<Knob>(first->context, ui::Rect(20, 20, 100, 110), kCutoff, "A");
    EXPECT_GT(CapBrightness(first->user.Screenshot(), again), 60) << round;
  }
}

}  // namespace
}  // namespace editor
