/*
 * Holds the help table and its lookup to each other: the tests walk the entries and aliases, ask
 * the lookup for each id and compare what comes back. A parameter's own entry wins, an alias
 * borrows its source's, and an id with neither gives null.
 */
#include "editor/help/param_help.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <thread>
#include <vector>

namespace editor {
namespace {

TEST(ParamHelp, EveryEntryExplainsOneRealParameter) {
  std::set<int> seen;
  for (const HelpEntry& entry : HelpEntries()) {
    ASSERT_TRUE(IsParamId(entry.id)) << entry.title;
    EXPECT_TRUE(seen.insert(entry.id).second) << "second entry for " << entry.id;
    EXPECT_LE(static_cast<int>(entry.category), 11) << entry.id;
    EXPECT_FALSE(std::string_view(entry.title).empty()) << entry.id;
    EXPECT_GE(std::string_view(entry.text).size(), 20u) << entry.id;
    // Compares addresses: the lookup must hand out the table's own entry, not a copy or another
    // entry for the same id.
    EXPECT_EQ(ParamHelpLookup(entry.id), &entry);
  }
}

TEST(ParamHelp, AnAliasSharesItsSourcesEntryAndNeverReplacesAnOwnOne) {
  std::set<int> own;
  for (const HelpEntry& entry : HelpEntries()) own.insert(entry.id);
  for (const HelpAlias& alias : HelpAliases()) {
    ASSERT_TRUE(IsParamId(alias.id) && IsParamId(alias.source)) << alias.id;
    if (own.contains(alias.id)) {
      EXPECT_EQ(ParamHelpLookup(alias.id)->id, alias.id);
      continue;
    }
    const HelpEntry* shared = ParamHelpLookup(alias.id);
    if (own.contains(alias.source)) {
      ASSERT_NE(shared, nullptr) << alias.id;
      EXPECT_EQ(shared->id, alias.source);
    } else {
      // Aliases are followed one step only: a source with no entry of its own gives null, even if
      // it is itself an alias.
      EXPECT_EQ(shared, nullptr) << "an alias of a parameter without help must be skipped: " << alias.id;
    }
  }
}

TEST(ParamHelp, KnownEntriesAndMisses) {
  const struct {
    int param;
    std::string_view title;
  } cases[] = {{kVolume, "Master Volume"},   {kOctave, "Octave Shift"},
               {kMasterTune, "Master Tune"}, {kVelSens, "Velocity Sensitivity"},
               {kMyChordOn, "My Chord"},     {kFxCompressorOn, "Effect On / Off"},
               {kLfo8Rate, "LFO Rate"},      {kOsc3Semi, "Coarse Pitch (Semitones)"}};
  for (const auto& c : cases) {
    const HelpEntry* entry = ParamHelpLookup(c.param);
    ASSERT_NE(entry, nullptr) << c.param;
    EXPECT_EQ(entry->title, c.title);
  }
  EXPECT_EQ(ParamHelpLookup(-1), nullptr);
  EXPECT_EQ(ParamHelpLookup(kNumParams), nullptr);
  EXPECT_EQ(ParamHelpLookup(kReserved7), nullptr);
}

TEST(ParamHelp, FirstLookupsFromSeveralThreadsAgree) {
  // Sized before the threads start, so each writes a slot of its own and the vector never
  // reallocates under their references.
  std::vector<const HelpEntry*> found(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < found.size(); ++i)
    threads.emplace_back([&found, i] { found[i] = ParamHelpLookup(kFxChorusOn); });
  for (std::thread& thread : threads) thread.join();
  for (const HelpEntry* entry : found) EXPECT_EQ(entry, found[0]);
  // Four nulls would agree as well, so one result is checked for being there.
  ASSERT_NE(found[0], nullptr);
}

}  // namespace
}  // namespace editor
