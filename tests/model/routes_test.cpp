/*
 * Exercises modulation routing from the editable list to the menus that offer its ends. Edits go
 * through ModRouteList, which mends or refuses bad input and hands whole snapshots to a reading
 * thread through Refresh. The other tests cover the lookups around it: parameters to destinations,
 * sources to polarity and meters, tempo choices to lengths in beats, and the grouping of sources
 * and destinations. Several expectations are fixed numbers or names, because routes refer to
 * sources and destinations by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "model/params/param_info.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "model/routes/route_groups.h"
#include "model/routes/route_queries.h"
#include "model/tempo_divisions.h"

namespace {

using Source = ModSourceId;
using Dest = ModDestId;

TEST(ModRouteList, EditsKeepTheOrderAndIgnoreBadIndices) {
  ModRouteList list;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(list.AddMatrixSlot(i % 2 ? Source::Lfo1 : Source::Env2, Dest::Pitch + i, 0.5f), i);
  // Removing closes the gap, which leaves destinations Pitch + 0, 1, 3 and 4. Index 4 is then past
  // the end, so the second removal does nothing, and reading it gives a default route.
  list.RemoveModRoute(2);
  list.RemoveModRoute(4);
  list.SetMatrixSlotDisabled(-1, true);
  EXPECT_EQ(list.GetModRoute(2).destination, Dest::Pitch + 3);
  EXPECT_EQ(list.GetModRoute(4), ModRoute{});
  EXPECT_EQ(list.RemoveRoutesFromSource(Source::Lfo1), 2);
  EXPECT_EQ(list.RemoveModRoutesTo(Dest::Pitch), 1);
  ASSERT_EQ(list.ModRouteCount(), 1);
  EXPECT_EQ(list.GetModRoute(0).destination, Dest::Pitch + 4);
}

TEST(ModRouteList, AdmitsNothingThatCouldOverrunATable) {
  ModRouteList list;
  const ModRoute damaged{.source = Source{70},
                         .destination = Dest{789},
                         .amount = NAN,
                         .curve = -9,
                         .remap = 16,
                         .depthSource = Source{255},
                         .depthAmount = 3.5f};
  list.Assign(std::vector(kMaxModRoutes + 5, damaged));
  // Fields are mended one by one: unknown sources and destinations, the NaN amount and the remap
  // of 16 fall back to their defaults, while the curve of -9 is clamped to -4 and the depth amount
  // of 3.5 to 1.
  EXPECT_EQ(list.GetModRoute(0), (ModRoute{.curve = -4, .depthAmount = 1}));
  EXPECT_EQ(list.ModRouteCount(), kMaxModRoutes);
  EXPECT_EQ(list.AddMatrixSlot(Source::Lfo1, Dest::Pitch, 1), -1);

  // Bad ids do not make the whole edit fail, since the amount of 0.5 is still taken. The remap of
  // 256 has eight zero low bits, so a check made after narrowing to a byte would mistake it for 0.
  list.SetMatrixSlotRouting(1, Source{200}, Dest{60000}, 0.5f);
  list.SetMatrixSlotRemap(1, 256);
  EXPECT_EQ(list.GetModRoute(1), (ModRoute{.amount = 0.5f, .curve = -4, .depthAmount = 1}));
}

TEST(ModRouteList, TheAudioThreadSeesOnlyWholeListsAndAtLastTheNewest) {
  // Must not exceed kMaxModRoutes: Assign would cut the longest list short, and the reading loop
  // below would never end.
  constexpr int kLongest = 500;
  ModRouteList list;
  // Declared after the list, so it is joined before the list is destroyed, even when an assertion
  // leaves the test early.
  std::jthread editor([&] {
    for (int count = 1; count <= kLongest; ++count)
      list.Assign(std::vector(count, ModRoute{.amount = static_cast<float>(count) / kLongest}));
  });
  ModRouteSnapshot snapshot;
  while (snapshot.count < kLongest) {
    if (!list.Refresh(snapshot)) continue;
    // Every route carries its list's length as its amount, 3 / 500 = 0.006 in a list of three, so
    // a snapshot mixed from two lists shows a route that disagrees with the count.
    for (const ModRoute& route : snapshot.View()) ASSERT_EQ(std::lround(route.amount * kLongest), snapshot.count);
  }
  EXPECT_FALSE(list.Refresh(snapshot));
}

TEST(ModDests, SavedNumbersKeepTheirMeaning) {
  std::set<Dest> ofParams;
  // Runs one step past both ends of the table to try indices that belong to no parameter. Off is
  // the one destination that may come up more than once.
  for (int param = -1; param <= kNumParams; ++param) {
    const Dest dest = ModDestForParam(param);
    EXPECT_TRUE(ofParams.insert(dest).second || dest == Dest::Off) << param;
  }
  EXPECT_EQ(ofParams.size(), 736u);
  EXPECT_EQ(Index(ModDestForParam(kFilterCutoff)), 2);
  EXPECT_EQ(Index(ModDestForParam(kArpXMorph)), 788);
  EXPECT_STREQ(ModDestName(Dest{36}), "Filter 3 Cutoff");
  EXPECT_STREQ(ModDestName(Dest{66}), "—");
  // 999 and the source 200 below lie outside their ranges, yet a name must still come back.
  EXPECT_STREQ(ModDestShortName(Dest{999}), "AXMo");
  EXPECT_STREQ(ModSourceName(Source{57}), "Stereo (Voice)");
  EXPECT_STREQ(ModSourceShortName(Source{200}), "A2M4");
}

TEST(ModDests, FilterEnvelopesReachOnlyIntoTheVoice) {
  int reached = 0;
  for (int i = 0; i < kNumModDests; ++i) reached += ModDestTakesFilterEnvelope(ModDestFromIndex(i));
  EXPECT_EQ(reached, 277);
  EXPECT_TRUE(IsModRouteInert({Source::Filter2Env, Dest::Pan, 1}));
  EXPECT_FALSE(IsModRouteInert({Source::Filter2Env, Dest::Filter2Cutoff, 1}));
  // The depth source counts as well: the LFO could reach Pan by itself, but a filter envelope
  // scaling its depth makes the route inert.
  EXPECT_TRUE(IsModRouteInert({.source = Source::Lfo1, .destination = Dest::Pan, .depthSource = Source::Filter1Env}));
}

TEST(RouteQueries, PolarityFollowsTheParameters) {
  ParamValues values;
  EXPECT_TRUE(IsModSourceBipolar(values, Source::Keytrack));
  EXPECT_FALSE(IsModSourceBipolar(values, Source::Velocity));
  const std::pair<Source, ParamId> switched[] = {
      {Source::Lfo3, kLfo3Pol}, {Source::Random4, kRand4Pol}, {Source::Env1, kEnv1Polarity}};
  for (const auto& [source, polarity] : switched) {
    for (const int choice : {0, 1}) {
      values.Set(polarity, choice);
      // The expected polarity is read from the parameter's own text, so the test does not assume
      // which choice number means bipolar.
      EXPECT_EQ(IsModSourceBipolar(values, source), GetParamInfo(polarity).ValueText(choice).starts_with("Bi"));
    }
  }
  for (const bool on : {true, false}) {
    values.Set(kMacro3Bipolar, on);
    EXPECT_EQ(IsModSourceBipolar(values, Source::Macro3), on);
    EXPECT_FALSE(IsModSourceBipolar(values, Source::Macro4));
  }
}

TEST(RouteQueries, DisplaysFindTheFirstSourceWithAMeter) {
  const ModRoute routes[] = {
      {Source::Velocity, Dest::Env1Attack, 1}, {Source::Lfo1, Dest::Env1Attack, 0}, {Source::Lfo3, Dest::Env1Decay, 1}};
  const int params[] = {kAttack, kDecay, -1};
  // Velocity has no meter and the Lfo1 route has an amount of 0, so the search passes both and
  // stops at Lfo3. Cut to the first two routes, it finds nothing. The -1 among the parameters
  // matches no route.
  EXPECT_EQ(FirstModRouteTargeting(routes, params), Source::Lfo3);
  EXPECT_EQ(FirstModRouteTargeting(std::span(routes).first(2), params), std::nullopt);
  EXPECT_EQ(ModSourceMeterIndex(Source::Env4), 11);
}

/// The length that a name such as "1/8T" or "2 BarD" spells out.
double BeatsNamed(const std::string& name, double beatsPerBar) {
  // std::stod stops at the first character that is not part of the number, so suffixes do no harm.
  // "1/8T" gives 4 / 8 x 2/3 = 1/3 beat, and "2 BarD" with three beats to the bar gives 2 x 3 x
  // 1.5 = 9.
  const double straight = name.starts_with("1/") ? 4 / std::stod(name.substr(2)) : std::stod(name) * beatsPerBar;
  return straight * (name.ends_with('D') ? 1.5 : name.ends_with('T') ? 2.0 / 3 : 1);
}

TEST(TempoDivisions, LengthsAreThoseThatTheMenusName) {
  const auto& lfoChoices = GetParamInfo(kLfo1Sync).valueTexts;
  ASSERT_EQ(std::ssize(lfoChoices), kNumTempoDivisions);
  for (int i = 1; i < kNumTempoDivisions; ++i) {
    EXPECT_EQ(lfoChoices[i], TempoDivisionName(i));
    // Three beats to the bar keep a bar apart from a whole note, which is four beats; in 4/4 a
    // mix-up of the two would go unnoticed.
    EXPECT_DOUBLE_EQ(TempoDivisionBeats(i, 3), BeatsNamed(lfoChoices[i], 3)) << lfoChoices[i];
  }
  const auto& randomChoices = GetParamInfo(kRand1Sync).valueTexts;
  for (int i = 1; i < std::ssize(randomChoices); ++i)
    EXPECT_DOUBLE_EQ(RandomSyncBeats(i, 3), i == kRandomSyncPerNote ? 0 : BeatsNamed(randomChoices[i], 3)) << i;
}

// Only the first oscillator's unison voices stand twice, in "Global" as well.
TEST(RouteGroups, EachSourceAndDestinationStandsInOneGroupAtMost) {
  std::set<ModSourceId> sources;
  for (const ModSourceGroup& group : ModSourceGroups())
    for (const ModSourceId source : group.sources) {
      EXPECT_NE(source, ModSourceId::Off) << group.title;
      EXPECT_TRUE(sources.insert(source).second) << ModSourceName(source);
    }
  std::multiset<ModDestId> destinations;
  for (const ModDestGroup& group : ModDestGroups()) {
    EXPECT_FALSE(group.destinations.empty()) << group.title;
    destinations.insert(group.destinations.begin(), group.destinations.end());
  }
  // Counts entries, not distinct destinations: with the one that stands twice, 748 entries are 747
  // destinations.
  EXPECT_EQ(destinations.size(), 748u);
  for (const ModDestId destination : destinations)
    EXPECT_EQ(destinations.count(destination), destination == ModDestId::Osc1UnisonVoices ? 2u : 1u)
        << ModDestName(destination);
}

}  // namespace
