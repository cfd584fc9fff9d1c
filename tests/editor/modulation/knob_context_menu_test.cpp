/*
 * Builds the context menu of a parameter, picks entries by their text and checks the route list,
 * the parameters and the undo history behind them. A menu is a snapshot: its texts and check marks
 * belong to the moment it was built, so the tests build a new one to see a changed state. The last
 * test works without the rig and walks the catalogue of sources and destinations from which
 * modulation is chosen.
 */
#include "editor/modulation/knob_context_menu.h"

#include <numeric>

#include "editor/modulation/midi_learn_entries.h"
#include "editor/modulation/mod_catalogue.h"
#include "model/routes/mod_dests.h"
#include "model/routes/param_dests.h"
#include "model/routes/route_groups.h"
#include "modulation_rig.h"

namespace {

using test::Choose;
using test::Entry;
using test::Texts;
using Rig = test::ModulationRig;
using enum ModSourceId;

constexpr int kCutoff = kFilterCutoff;

TEST_F(Rig, TheMenuListsTheRoutesThatReachTheControlAndRemovesThem) {
  Routes().AddMatrixSlot(Lfo1, ModDestId::Filter1Cutoff, 0.5f);
  const int macro = Routes().AddMatrixSlot(Macro2, ModDestId::Filter1Cutoff, -0.25f);
  // The third LFO only scales the macro's route. It gets no line of its own, but is named in the
  // macro's line and counts as used.
  Routes().SetMatrixSlotDepth(macro, Lfo3, 0.3f);
  const int env = Routes().AddMatrixSlot(Env2, ModDestId::Filter1Cutoff, 1.0f);
  Routes().SetMatrixSlotDisabled(env, true);
  // This route goes elsewhere: it must be missing from the list of active modulations and must
  // outlive the removals below.
  Routes().AddMatrixSlot(Lfo2, ModDestId::Pitch, 0.1f);

  const ui::Menu menu = MenuFor(kCutoff);
  const std::vector<std::string> texts = Texts(menu);
  const std::vector<std::string> head(texts.begin(), texts.begin() + 7);
  EXPECT_EQ(head,
            (std::vector<std::string>{"Modulate with", "Active Mods", "LFO 1   +50%", "Macro 2   -25%  (depth: LFO 3)",
                                      "Env 2   +100%  (off)", "-", "Remove All Modulation"}));
  // A check mark tells that the source is used anywhere in the matrix, not that it reaches this
  // control.
  EXPECT_TRUE(Entry(menu, {"Envelope", "Env 2"})->checked) << "disabled routes count";
  EXPECT_TRUE(Entry(menu, {"LFO", "LFO 3"})->checked) << "as a depth source";
  EXPECT_TRUE(Entry(menu, {"LFO", "LFO 2"})->checked) << "into another destination";
  EXPECT_FALSE(Entry(menu, {"LFO", "LFO 4"})->checked);

  Choose(menu, {"Macro 2   -25%  (depth: LFO 3)", "Remove"});
  EXPECT_EQ(Routes().ModRouteCount(), 3);
  EXPECT_EQ(Routes().GetModRoute(1).source, Env2);
  // This entry comes from the menu built before the first removal, so its action has to work on a
  // list that has changed since.
  Choose(menu, {"LFO 1   +50%", "Remove"});
  EXPECT_EQ(Routes().GetModRoute(0).source, Env2) << "found again after the list moved";
  // Only routes into this control are removed, the disabled envelope route among them. The one
  // into the pitch remains.
  Choose(MenuFor(kCutoff), {"Remove All Modulation"});
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).destination, ModDestId::Pitch);
  EXPECT_EQ(Texts(MenuFor(kCutoff))[1], "Remove Modulation");
  // One refresh for each of the three removals. Building a menu causes none.
  EXPECT_EQ(refreshes, 3);
}

TEST_F(Rig, ASourceFromTheMenuAddsOneRouteAtHalfAndOneUndoStep) {
  const int steps = plugin.History().Count();
  Choose(MenuFor(kCutoff), {"Random", "Random per Note"});
  // Choosing the same source again adds neither a route nor an undo step, so a single undo empties
  // the matrix.
  Choose(MenuFor(kCutoff), {"Random", "Random per Note"});
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).source, RandomPerNote);
  EXPECT_EQ(Routes().GetModRoute(0).amount, 0.5f);
  EXPECT_EQ(plugin.History().Count(), steps + 1);
  plugin.Undo();
  EXPECT_EQ(Routes().ModRouteCount(), 0);
}

TEST_F(Rig, AParameterWithoutADestinationOffersOnlyLearning) {
  // The first parameter that has no destination and is no toggle is searched for, which ties the
  // test to no particular id.
  int param = 0;
  while (ModDestForParam(param) != ModDestId::Off || IsToggleParam(param)) ++param;
  EXPECT_EQ(Texts(MenuFor(param)), (std::vector<std::string>{"Modulate with", "MIDI Learn"}));
}

TEST_F(Rig, AMacroSwitchesItsPolarityAndLeavesTheBottom) {
  ui::ParamHost& params = ParamsOf(editor);
  // With the bipolar reading, 0 stands for -1 and 0.5 for the middle. A macro resting at 0 would
  // jump to full negative when switched, so it is moved to 0.5; at 0.2 it keeps its place.
  const struct { double before, after; } cases[] = {{0, 0.5}, {0.2, 0.2}};
  for (const auto& c : cases) {
    params.Edit(kSweep, c.before);
    params.Edit(kMacro3Bipolar, 0);
    ASSERT_FALSE(Entry(MenuFor(kSweep), {"Bipolar (-1 to +1)"})->checked);
    Choose(MenuFor(kSweep), {"Bipolar (-1 to +1)"});
    EXPECT_EQ(params.Value(kMacro3Bipolar), 1);
    EXPECT_NEAR(params.Value(kSweep), c.after, 1e-6) << c.before;
    EXPECT_TRUE(Entry(MenuFor(kSweep), {"Bipolar (-1 to +1)"})->checked);
    Choose(MenuFor(kSweep), {"Bipolar (-1 to +1)"});
    EXPECT_EQ(params.Value(kMacro3Bipolar), 0);
    // The move is not undone on the way back: the first case ends at 0.5, not at 0.
    EXPECT_NEAR(params.Value(kSweep), c.after, 1e-6) << "switched off, it stays";
  }
}

TEST(ModCatalogue, EverySourceStandsInOneSubmenuAndTheDestinationsAreGathered) {
  ui::Menu sources;
  std::vector<int> chosen;
  kvmoddrag::ModSourceCatalogueMenu(sources, false, [&](int id) { chosen.push_back(id); });
  // An item with an action is a source itself and one without is a submenu. Submenus of sources go
  // one level deep, so their items are called directly.
  for (const ui::MenuItem& item : sources.items)
    if (item.action)
      item.action();
    else
      for (const ui::MenuItem& inner : item.submenu.items) inner.action();
  // Sorted, the ids must be exactly 0 up to the number of sources less one. A missing source or
  // one listed twice would break the match.
  std::ranges::sort(chosen);
  std::vector<int> all(kNumModSources);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(chosen, all);
  EXPECT_EQ(
      Texts(Entry(sources, {"Performance"})->submenu),
      (std::vector<std::string>{"Velocity", "Keytrack", "Aftertouch", "Mod Wheel", "Pitch Bend", "Expression (CC11)",
                                "XY Pad X", "XY Pad Y", "XY Pad 2 X", "XY Pad 2 Y", "Lift (Rel Vel)"}));

  ui::Menu destinations;
  int count = 0, last = -1;
  kvmoddrag::ModSourceCatalogueMenu(destinations, true, [&](int id) { last = id; });
  EXPECT_EQ(
      Texts(destinations),
      (std::vector<std::string>{
          "Off", "Global",    "OSC 1",   "OSC 2",     "OSC 3",   "Macros", "Filters", "FM Matrix",          "RM Matrix",
          "LFO", "Envelopes", "FX",      "Granular",  "Sampler", "Noise",  "Unison",  "Spectral (All OSC)", "Audio In",
          "Arp", "Sacred",    "Vintage", "Random LFO"}));
  // The total is taken from the model's groups, not from the menu, so it changes whenever a
  // destination is added or removed.
  for (const ModDestGroup& group : ModDestGroups()) count += static_cast<int>(group.destinations.size());
  EXPECT_EQ(count, 748);
  EXPECT_EQ(Texts(Entry(destinations, {"Filters"})->submenu),
            (std::vector<std::string>{"Filter 1", "Filter 2", "Filter 3", "Filter Misc"}));
  EXPECT_EQ(Entry(destinations, {"FX"})->submenu.items.back().text, "FX Filter");
  // Destinations can lie a level deeper than sources. The leaf hands its callback the
  // destination's index, which the -1 set at the start cannot be mistaken for.
  Choose(destinations, {"Filters", "Filter 1", ModDestName(ModDestId::Filter1Cutoff)});
  EXPECT_EQ(last, Index(ModDestId::Filter1Cutoff));
}

}  // namespace
