// That every parameter, modulation source and destination reaches the output of the whole plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "content.h"
#include "listener.h"
#include "model/params/param_info.h"
#include "model/routes/mod_dests.h"
#include "model/routes/param_dests.h"

namespace test {
namespace {

using Dest = ModDestId;
using Source = ModSourceId;

/// What cannot change the output. Retired parameters and destinations are known by their names.
const struct Silent {
  // Printed when one of the row's parameters is also listed in a family or in another row.
  const char* reason;
  std::vector<ParamRun> params;
  // DestinationsOf drops these from every family, so no route to them is tried.
  std::vector<Dest> destinations;
} kSilent[] = {
    {"They only change the editor.", {{kOsc1View3D, kOsc3View3D}, kXyPad1Return, kXyPad2Return, kSampSliceMode}, {}},
    {"A sample sounds the same from the disk as from memory.", {kSampDiskStream}, {}},
    {"Stored sounds may name them, but the reverb has no taps to set.",
     {},
     {Dest::ReverbTap1Time, Dest::ReverbTap1Level, Dest::ReverbTap2Time, Dest::ReverbTap2Level, Dest::ReverbTap3Time,
      Dest::ReverbTap3Level, Dest::ReverbTap4Time, Dest::ReverbTap4Level, Dest::ReverbTap5Time, Dest::ReverbTap5Level,
      Dest::ReverbTap6Time, Dest::ReverbTap6Level}},
};

// Built on the first call and kept until the program ends, so the references stay valid and an
// index means the same family in every test. A new group of families has to be added to this list
// to be tested at all.
const Families& AllFamilies() {
  static const Families kFamilies = [] {
    Families families;
    for (const auto add :
         {AddVoiceFamilies, AddModulatorFamilies, AddPlayingFamilies, AddEffectFamilies, AddSamplerFamilies})
      add(families);
    return families;
  }();
  return kFamilies;
}

// A destination named with a dash is a retired one. The count in a row turns into true as soon as
// it is not zero.
bool IsSilent(Dest destination) {
  return destination == Dest::Off || std::string_view(ModDestName(destination)) == "—" ||
         std::ranges::any_of(kSilent,
                             [&](const Silent& row) { return std::ranges::count(row.destinations, destination); });
}

// Joins the destinations a family lists itself with those its parameters map to. Parameters that
// map to Dest::Off drop out in the erase. Duplicates stay and are merely tried twice.
std::vector<Dest> DestinationsOf(const Family& family) {
  std::vector<Dest> destinations = family.destinations;
  for (const ParamId id : Expand(family.params)) destinations.push_back(ModDestForParam(id));
  std::erase_if(destinations, IsSilent);
  return destinations;
}

// The test parameter is an index into AllFamilies. GoogleTest makes a new fixture for each test,
// so listeners are shared by the checks of one family and never between families.
class Wiring : public testing::TestWithParam<size_t> {
 protected:
  const Family& Subject() const { return AllFamilies()[GetParam()]; }

  /// Asks the listeners of the patch and of its variants in turn. Each is made when it is first needed.
  template <class... Change>
  bool IsHeard(const Change&... change) {
    const Family& family = Subject();
    // Index 0 is the patch alone and index n adds variant n - 1, so two variants give up to three
    // listeners. The first one that hears the change ends the search; only an unheard change is
    // put to all of them.
    for (size_t index = 0; index <= family.variants.size(); ++index) {
      // The loop climbs from 0 without gaps, so a missing listener is always the next to append.
      if (index == listeners_.size()) {
        listeners_.emplace_back(index == 0 ? family.patch : family.patch + family.variants[index - 1]);
        // Hearing means comparing output, so a patch that differs from run to run would seem to
        // hear everything.
        EXPECT_TRUE(listeners_.back().IsRepeatable()) << "variant " << index;
      }
      if (listeners_[index].Hears(change...)) return true;
    }
    return false;
  }

 private:
  // A deque never moves its elements when it grows at the end, so a Listener need not be movable.
  std::deque<Listener> listeners_;
};

TEST_P(Wiring, ParametersAndDestinationsAreHeard) {
  for (const ParamId id : Expand(Subject().params)) EXPECT_TRUE(IsHeard(id)) << "parameter " << GetParamInfo(id).name;
  // A source of the whole instrument and one of each voice take different ways.
  for (const Dest destination : DestinationsOf(Subject())) {
    const char* name = ModDestName(destination);
    EXPECT_TRUE(IsHeard(Source::ModWheel, destination)) << "route Mod Wheel to " << name;
    // The velocity rises only when a note starts its envelopes anyway.
    if (std::string_view(name).ends_with("Trigger")) continue;
    EXPECT_TRUE(IsHeard(Source::Velocity, destination)) << "route Velocity to " << name;
  }
}

// The range leaves out its end, so the indices run from 0 to the last family.
INSTANTIATE_TEST_SUITE_P(Families, Wiring, testing::Range<size_t>(0, AllFamilies().size()),
                         [](const auto& row) { return AllFamilies()[row.param].name; });

// Tries each source on a pitch in the voice and on the ring modulator's frequency in the effects.
// It is enough that one of the three listeners hears it, since no single way of playing drives
// every source.
TEST(WiringOfSources, EachMovesAVoiceAndAnEffect) {
  // Gives the controls values to send and puts the ring modulator in the path, half mixed, so that
  // its frequency can be heard.
  const Patch controls = With({{kEnergy, 0.5},
                               {kSpace, 0.5},
                               {kSweep, 0.5},
                               {kMove, 0.5},
                               {kXyPadX, 0.8},
                               {kXyPadY, 0.8},
                               {kXyPad2X, 0.8},
                               {kXyPad2Y, 0.8},
                               {kXMorphOn, 1},
                               {kXMorph, 0.5},
                               {kXMorph2On, 1},
                               {kXMorph2, 0.5},
                               {kRand1Rate, 20},
                               {kRand2Rate, 20},
                               {kMasterToRingMod, 1},
                               {kRingMix, 0.5}});
  const Listener listeners[] = {
      Listener(controls + WithInput() + With({{kAudioIn, 0.8}, {kAudioInMode, 1}})),
      Listener(controls + Played(Playing::Mpe) + With({{kMpe, 1}})),
      Listener(controls + Loaded(WriteArpPatterns) + With({{kArpMode, 1}, {kArp2Mode, 1}, {kOsc1ToArp, 1}})),
  };
  // Stops the test at once, because the results below mean nothing if the output varies by itself.
  for (const Listener& listener : listeners) ASSERT_TRUE(listener.IsRepeatable());
  for (int index = 1; index < kNumModSources; ++index) {
    const Source source = ModSourceFromIndex(index);
    for (const Dest destination : {Dest::Osc1Pitch, ModDestForParam(kRingFreq)}) {
      // A route that is inert by design would fail the check, so it is passed over.
      if (IsModRouteInert({.source = source, .destination = destination})) continue;
      const auto hears = [&](const Listener& listener) { return listener.Hears(source, destination); };
      EXPECT_TRUE(std::ranges::any_of(listeners, hears))
          << "route " << ModSourceName(source) << " to " << ModDestName(destination);
    }
  }
}

// Makes a new parameter or destination fail until it is put in a family or declared silent.
TEST(WiringTables, LeaveNothingOut) {
  std::set<ParamId> params;
  std::set<Dest> destinations;
  for (const Family& family : AllFamilies()) {
    for (const ParamId id : Expand(family.params)) params.insert(id);
    for (const Dest destination : DestinationsOf(family)) destinations.insert(destination);
  }
  for (const Silent& row : kSilent) {
    // The insertion must be new: a parameter cannot be both tested and silent, nor silent in two
    // rows. Families may share parameters, so their insertions above go unchecked.
    for (const ParamId id : Expand(row.params)) EXPECT_TRUE(params.insert(id).second) << row.reason;
  }
  // Covers the ids from kKeySet to the last; any placed before kKeySet are not asked for.
  for (const ParamId id : Expand({{kKeySet, kNumParams + -1}}))
    EXPECT_TRUE(params.contains(id)) << "parameter " << GetParamInfo(id).name;
  for (int index = 0; index < kNumModDests; ++index) {
    const Dest destination = ModDestFromIndex(index);
    EXPECT_TRUE(destinations.contains(destination) || IsSilent(destination))
        << "destination " << ModDestName(destination);
  }
}

}  // namespace
}  // namespace test
