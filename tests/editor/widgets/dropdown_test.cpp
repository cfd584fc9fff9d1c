/*
 * Works a dropdown field and its popup list with simulated clicks, wheel turns and keys, then
 * reads the outcome from the parameter, the gesture log and draw counts. A click on the field
 * makes a DropdownList the scene's top popup; choosing a row closes it and sends the choice back
 * through the field, which writes the parameter or calls a choose function. The remaining tests
 * cover value tables that reorder rows, the list's size, position and scrolling, and which glyph
 * kinds have a figure.
 */
#include "editor/widgets/dropdown.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/widgets/glyphs.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/knob_geometry.h"
#include "editor/widgets/sync_choices.h"
#include "editor/widgets/widget_rig.h"
#include "support/ui/drawing_counter.h"

namespace editor {
namespace {

constexpr int kType = 5, kSync = 6;

// Member order matters: the field is built from the rig's context, so the rig comes first. The
// parameter is added later, in SetUp, once the field already exists. Its normalized 0.25 over 0 to
// 4 is plain 1, the "HP" row, which tests expect back whenever nothing was chosen.
struct DropdownTest : ::testing::Test {
  test::WidgetRig rig{600, 400};
  Dropdown& field = rig.scene.Root().Add<Dropdown>(rig.context, ui::Rect(20, 20, 160, 46), kType,
                                                   std::vector<std::string>{"LP", "HP", "BP", "Notch", "Peak"}, 10);
  void SetUp() override { rig.AddParam(kType, {.min = 0, .max = 4, .step = 1}, 0.25); }

  // Looked up afresh at each call, so it gives null as soon as the list has closed. ClickRow
  // dereferences it unchecked and may only be called while a list is open.
  DropdownList* List() { return dynamic_cast<DropdownList*>(rig.scene.TopPopup()); }
  void ClickRow(int row) { rig.user.Click({List()->RowRect(row).CentreX(), List()->RowRect(row).CentreY()}); }
};

TEST_F(DropdownTest, AChosenRowSetsTheParameterInOneGestureAndCloses) {
  EXPECT_EQ(field.SelectedIndex(), 1);
  rig.user.Click(field);
  ASSERT_TRUE(List());
  // Cleared after the opening click, so the log compared below holds just what the choice of a row
  // wrote.
  rig.params.log.clear();
  ClickRow(3);
  EXPECT_FALSE(List());
  EXPECT_EQ(rig.Plain(kType), 3);
  EXPECT_EQ(rig.params.log, (std::vector<std::string>{"begin 5", "edit 5", "end 5"}));
}

TEST_F(DropdownTest, DisabledRowsAndMarginsKeepTheListOpenAndAClickOutsideClosesIt) {
  field.SetItemDisabled([](int row) { return row == 2; });
  rig.user.Click(field);
  ClickRow(2);
  ASSERT_TRUE(List());
  rig.user.Click({List()->Box().CentreX(), List()->Box().top + 2});
  ASSERT_TRUE(List());
  // Beside the box at a row's height the row lights, but a click there chooses nothing.
  rig.user.Click({List()->Box().right + 40, List()->RowRect(4).CentreY()});
  EXPECT_FALSE(List());
  EXPECT_EQ(rig.Plain(kType), 1);
}

// Escape closes an open list; what is typed passes on to the window's own keys, as the computer keyboard's.
TEST_F(DropdownTest, EscapeClosesTheListAndOtherKeysPassItBy) {
  std::vector<ui::Key> reached;
  rig.scene.onKeyDown = [&reached](const ui::KeyEvent& event) {
    reached.push_back(event.key);
    return true;
  };
  rig.user.Click(field);
  ASSERT_TRUE(List());
  EXPECT_TRUE(rig.user.PressKey(ui::Key('z')));
  EXPECT_TRUE(rig.user.PressKey(ui::Key::Up));
  EXPECT_EQ(reached, (std::vector<ui::Key>{ui::Key('z'), ui::Key::Up}));
  EXPECT_FALSE(rig.scene.Input().TypingTaken());
  ASSERT_TRUE(List());
  rig.user.PressKey(ui::Key::Escape);
  EXPECT_FALSE(List());
  // Still two: the list kept Escape for itself, and the window's handler did not see it.
  EXPECT_EQ(reached.size(), 2u);
  EXPECT_EQ(rig.Plain(kType), 1);
}

// The window keeps what the open list shades: the list opens over the window's pixels and, closed by Escape, by a click
// outside or by choosing the row already chosen, gives them back, without drawing again what lies beneath it; and they
// are what a whole drawing of the window gives.
TEST_F(DropdownTest, TheListShadesTheWindowAndGivesItBackWithoutDrawingItAgain) {
  ::test::DrawingCounter& beside = rig.scene.Root().Add<::test::DrawingCounter>(ui::Rect(300, 200, 360, 260));
  const struct {
    const char* how;
    std::function<void()> close;
  } ways[] = {{"Escape", [&] { rig.user.PressKey(ui::Key::Escape); }},
              {"a click outside",
               [&] {
                 rig.user.Click({500, 350});
               }},
              {"the chosen row", [&] { ClickRow(1); }}};
  (void)rig.user.Screenshot();
  for (const auto& way : ways) {
    // The count starts from a window already drawn by the previous screenshot, so any rise belongs
    // to this opening or closing.
    const int drawn = beside.draws;
    rig.user.Click(field);
    ASSERT_TRUE(List()) << way.how;
    (void)rig.user.Screenshot();
    EXPECT_EQ(beside.draws, drawn) << way.how << ": the list's opening drew again what it shades";
    way.close();
    ASSERT_FALSE(List()) << way.how;
    const ui::Image closed = rig.user.Screenshot();
    EXPECT_EQ(beside.draws, drawn) << way.how << ": what the list shaded was drawn again";
    // Forces the whole drawing that the kept pixels are compared with. It must follow the draw
    // count check, since it makes the counter draw again; the next pass takes a new starting
    // count.
    rig.scene.InvalidateAll();
    EXPECT_TRUE(rig.user.Screenshot().pixels == closed.pixels) << way.how << ": not what the window shows";
  }
  EXPECT_EQ(rig.Plain(kType), 1);
}

// The list lies over a knob of the page, which the press that chooses a row bares.
TEST_F(DropdownTest, TheSecondPressOfADoubleClickOnARowWorksNothingBeneath) {
  constexpr int kCutoff = 20;
  rig.AddParam(kCutoff, {.min = 0, .max = 1, .defaultValue = 0.25}, 0.5);
  rig.scene.Root().Add<Knob>(rig.context, ui::Rect(20, 100, 160, 200), kCutoff, "Cutoff");
  const ui::Point onKnob = KnobSquare(ui::Rect(20, 100, 160, 200), 0).Centre();
  const struct {
    int apartMs;
    double knobAfter;
  } cases[] = {{0, 0.5}, {600, 0.55}};  // the second press of a double click; a press of its own, which drags
  for (const auto& c : cases) {
    rig.params.values[kCutoff] = 0.5;
    rig.user.Click(field);
    ASSERT_TRUE(List());
    ASSERT_TRUE(List()->Box().Contains(onKnob)) << "the list covers the knob";
    rig.user.Click(onKnob);
    ASSERT_FALSE(List());
    rig.user.Wait(c.apartMs);
    // Press, move and release are sent separately so that the press can turn into a drag. Ten
    // pixels up add 0.05, from 0.5 to 0.55, if the knob receives the press; as the second half of
    // a double click it leaves 0.5.
    rig.scene.Input().MouseDown(onKnob, ui::Button::Left, {});
    rig.user.MoveTo({onKnob.x, onKnob.y - 10});
    rig.user.Release();
    EXPECT_NEAR(rig.params.Value(kCutoff), c.knobAfter, 1e-9) << c.apartMs;
  }
}

TEST_F(DropdownTest, TheWheelStepsOverDisabledItemsAndReappliesTheLast) {
  int notified = 0;
  field.onSelect = [&] { ++notified; };
  field.SetItemDisabled([](int row) { return row == 2 || row == 3; });
  // From row 1 a notch up skips 2 and 3 and lands on 4. The next has nowhere to go, yet still
  // calls onSelect, and a notch down skips back to 1.
  rig.user.Wheel(field.Bounds().Centre(), 1);
  EXPECT_EQ(rig.Plain(kType), 4);
  rig.user.Wheel(field.Bounds().Centre(), 1);
  EXPECT_EQ(rig.Plain(kType), 4);
  EXPECT_EQ(notified, 2) << "the last item is applied again";
  rig.user.Wheel(field.Bounds().Centre(), -1);
  EXPECT_EQ(rig.Plain(kType), 1);
}

TEST_F(DropdownTest, AGreyedFieldStillOpens) {
  field.SetInactive(true);
  rig.user.Click(field);
  EXPECT_TRUE(List());
}

TEST_F(DropdownTest, AChooseFunctionTakesTheChoiceInsteadOfTheParameter) {
  int chosen = -1;
  field.SetChooseFunc([&](int index) { chosen = index; });
  field.SelectIndex(4);
  EXPECT_EQ(chosen, 4);
  EXPECT_EQ(rig.Plain(kType), 1);
  // Five items end at index 4, so 5 is dropped before the choose function is called.
  field.SelectIndex(5);
  EXPECT_EQ(chosen, 4) << "out of range";
}

TEST_F(DropdownTest, AnIndexGetterWinsUnlessNegative) {
  int shown = 3;
  field.SetIndexGetter([&] { return shown; });
  EXPECT_EQ(field.SelectedIndex(), 3);
  // The getter is asked at each read, so changing the captured variable is enough. 9 is held to
  // the last row, 4, while -1 hands over to the parameter, still at 1.
  shown = 9;
  EXPECT_EQ(field.SelectedIndex(), 4);
  shown = -1;
  EXPECT_EQ(field.SelectedIndex(), 1);
}

TEST(DropdownValueTable, SyncListsShowMusicalOrderAndWriteTheirValues) {
  test::WidgetRig rig;
  rig.AddParam(kSync, {.min = 0, .max = 31, .step = 1}, 0);
  auto& sync = rig.scene.Root().Add<Dropdown>(rig.context, ui::Rect(20, 20, 160, 46), kSync, Copy(LfoSyncNames()));
  sync.SetValueTable(Copy(SyncChoiceOrder()));
  const struct {
    int index;
    // The table maps row to value, and SelectedIndex searches it the other way: row 1 writes 22,
    // and 22 reads back as row 1.
    int value;
  } cases[] = {{1, 22}, {31, 21}, {0, 0}, {28, 30}};
  for (const auto& c : cases) {
    sync.SelectIndex(c.index);
    EXPECT_EQ(rig.Plain(kSync), c.value) << c.index;
    EXPECT_EQ(sync.SelectedIndex(), c.index) << c.index;
  }
  EXPECT_EQ(LfoSyncNames()[28], "1/64D");
  EXPECT_EQ(SyncDivisionNames()[1], "\u00D78 BarD");
  EXPECT_EQ(SyncDivisionNames()[31], "\u00D71/128");
  ASSERT_EQ(ChooserNames().size(), 34u);
  EXPECT_EQ(ChooserNames()[32], "1/128");
  EXPECT_EQ(ChooserNames()[33], "Note");
  EXPECT_EQ(ChooserOrder()[33], 8);

  // A value the table lacks marks no row and shows as itself, not as another row; an index beyond the table is
  // written as a share of the items.
  sync.SetValueTable({0, 5});
  rig.params.values[kSync] = 9 / 31.0;
  EXPECT_EQ(sync.SelectedIndex(), -1);
  EXPECT_EQ(sync.ShownText(), "9");
  sync.SelectIndex(31);
  EXPECT_EQ(rig.Plain(kSync), 31);
}

TEST(DropdownList, PlacesItselfBesideItsAnchorAndInsideTheEditor) {
  test::WidgetRig rig{600, 400};
  // Returns the box by value, as the list itself is a temporary that is gone when the lambda
  // returns.
  const auto open = [&](ui::Rect anchor, int rows, std::string label = "Row") {
    return DropdownList(rig.context, {.anchor = anchor, .labels = std::vector<std::string>(rows, label)}).Box();
  };
  // The list hangs 2 px below the anchor, with 26 px a row and 12 px over. It is 140 wide although
  // the anchor is only 80.
  EXPECT_EQ(open({20, 20, 100, 40}, 3), ui::Rect::Sized(20, 42, 140, 3 * 26 + 12));
  EXPECT_EQ(open({20, 340, 100, 360}, 3).bottom, 338) << "above the anchor near the bottom";
  EXPECT_EQ(open({550, 20, 590, 40}, 3).right, 596) << "shifted left near the right edge";
  // Twenty characters at 7.75 px make 155, plus 30 is 185, past the 140 of short labels. Glyphs
  // add another 22 below.
  EXPECT_EQ(open({20, 20, 100, 40}, 3, std::string(20, 'x')).Width(), 20 * 12.5f * 0.62f + 30);
  const GlyphPainter glyphs = [](ui::Canvas&, const ui::Rect&, bool, int) {};
  EXPECT_EQ(DropdownList(rig.context, {.anchor = {20, 20, 100, 40}, .labels = {std::string(20, 'x')}, .glyphs = glyphs})
                .Box()
                .Width(),
            207);
  EXPECT_EQ(open({20, 20, 100, 40}, 0).Height(), 12);
}

TEST(DropdownList, ALongListScrollsSoThatEveryRowCanBeChosen) {
  test::WidgetRig rig{600, 400};
  rig.AddParam(kType, {.min = 0, .max = 39, .step = 1}, 0);
  std::vector<std::string> items;
  for (int i = 0; i < 40; ++i) items.push_back("Item " + std::to_string(i));
  auto& field = rig.scene.Root().Add<Dropdown>(rig.context, ui::Rect(20, 20, 160, 46), kType, items);
  rig.user.Click(field);
  auto* list = dynamic_cast<DropdownList*>(rig.scene.TopPopup());
  ASSERT_TRUE(list);
  EXPECT_LE(list->Box().bottom, 396);
  // Fourteen rows take 14 * 26 + 12 = 376 px; a fifteenth would need 402, more than the window's
  // 400.
  EXPECT_EQ(list->VisibleRows(), 14);
  EXPECT_EQ(list->FirstRow(), 0);
  // A negative turn moves towards later rows here, whereas on the closed field a positive one
  // does. Scrolling stops with row 26 first, since 26 + 14 = 40.
  rig.user.Wheel(list->Box().Centre(), -30);
  EXPECT_EQ(list->FirstRow() + list->VisibleRows(), 40);
  const ui::Rect last = list->RowRect(39);
  rig.user.Click(last.Centre());
  EXPECT_EQ(rig.Plain(kType), 39);

  // Opening again shows the current row.
  rig.user.Click(field);
  // Fetched again because the choice closed the first list, so the earlier pointer must not be
  // used.
  list = dynamic_cast<DropdownList*>(rig.scene.TopPopup());
  EXPECT_GE(39, list->FirstRow());
  EXPECT_LT(39, list->FirstRow() + list->VisibleRows());
}

TEST(Glyphs, KindsWithAFigure) {
  // The samples sit at the edges of the gaps: 96 to 99 and 102 to 109 have no figure, nor do zero
  // and negative kinds.
  for (const int kind : {1, 37, 95, 100, 101, 110, 117}) EXPECT_TRUE(GlyphHasFigure(kind)) << kind;
  for (const int kind : {0, -3, 96, 99, 102, 109, 118}) EXPECT_FALSE(GlyphHasFigure(kind)) << kind;
}

}  // namespace
}  // namespace editor
