/*
 * Checks which title, text and category a control's tooltip gets. The rig supplies parameters with
 * chosen names and help, each test puts controls into its scene, and ResolveTooltip is asked for
 * the result; an empty optional means that nothing is shown.
 */
#include "editor/help/tooltip_text.h"

#include <gtest/gtest.h>

#include "editor/help/param_help.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

constexpr int kHelped = 1, kPlain = 2, kCheckA = 3, kCheckB = 4;

struct TooltipRig : test::WidgetRig {
  TooltipRig() {
    // Relies on the four ids being consecutive. kCheckA is left without help, so a test that needs
    // it adds it.
    for (int p = kHelped; p <= kCheckB; ++p) AddParam(p);
    facts.names[kPlain] = "Plain Knob";
    facts.help[kHelped] = {.title = "Helped", .text = "What it does.", .category = 3};
    facts.help[kCheckB] = {.title = "Second", .text = "The second item.", .category = 5};
  }
  ui::Control& Add(int param, std::string tooltip = {}) {
    auto& control = scene.Root().Add<ui::Control>(ui::Rect(0, 0, 20, 20), param);
    control.SetTooltip(std::move(tooltip));
    return control;
  }
};

TEST(ResolveTooltip, HelpThenTheParametersNameThenInfo) {
  TooltipRig rig;
  const struct {
    int param;
    std::string tooltip;
    bool shown;
    std::string title, text;
    int category;
  } cases[] = {
      {kHelped, "ignored", true, "Helped", "What it does.", 3},
      {kPlain, "Own words.", true, "Plain Knob", "Own words.", 0},
      {kPlain, "", false, "", "", 0},
      {ui::kNoParam, "A button.", true, "Info", "A button.", 0},
      {ui::kNoParam, "", false, "", "", 0},
  };
  // Help beats the control's own tooltip. Without help that tooltip is the text, under the
  // parameter's name or Info, with category 0; if it is empty, even a named parameter shows
  // nothing.
  for (const auto& c : cases) {
    const auto tip = ResolveTooltip(rig.context, &rig.Add(c.param, c.tooltip));
    ASSERT_EQ(tip.has_value(), c.shown) << c.param << " " << c.tooltip;
    if (!tip) continue;
    EXPECT_EQ(tip->title, c.title);
    EXPECT_EQ(tip->text, c.text);
    EXPECT_EQ(tip->category, c.category);
  }
  // kHelped has help to show, so hiding alone accounts for the empty result.
  ui::Control& hidden = rig.Add(kHelped);
  hidden.SetHidden(true);
  EXPECT_FALSE(ResolveTooltip(rig.context, &hidden));
  EXPECT_FALSE(ResolveTooltip(rig.context, nullptr));
}

TEST(ResolveTooltip, AMultiCheckExplainsItsFirstItemThatIsOn) {
  TooltipRig rig;
  // Both items need help of their own, or the titles could not tell which item was picked.
  rig.facts.help[kCheckA] = {.title = "First", .text = "The first item.", .category = 2};
  auto& check = rig.scene.Root().Add<MultiCheck>(rig.context, ui::Rect(0, 0, 100, 20),
                                                 std::vector<CheckItem>{{kCheckA, "A"}, {kCheckB, "B"}});
  EXPECT_EQ(ResolveTooltip(rig.context, &check)->title, "First") << "none on: the first item";
  rig.params.values[kCheckB] = 1;
  EXPECT_EQ(ResolveTooltip(rig.context, &check)->title, "Second");
}

}  // namespace
}  // namespace editor
