/*
 * Checks which oscillators count as used, because they are heard or modulate one that is, and the
 * badge text that names each link. `LinksOf` turns a short list of parameter values into the two
 * callbacks `ComputeOscLinks` reads, so a case states only what differs from silence.
 */
#include "editor/oscillator/osc_links.h"

#include <gtest/gtest.h>

#include <map>

#include "model/params/param_families.h"

namespace {

using editor::ComputeOscLinks;
using editor::OscLinks;
using editor::OscLinkText;

// All three oscillators are switched on unless a case says otherwise, and a parameter left out
// reads as 0. Values up to 1e-9 count as inactive.
OscLinks LinksOf(std::map<ParamId, double> values) {
  for (int i = 0; i < 3; ++i) values.try_emplace(kOscIds.on[i], 1);
  const auto value = [&values](ParamId id) { return values.contains(id) ? values.at(id) : 0.0; };
  return ComputeOscLinks(value, [&value](ParamId id) { return value(id) > 1e-9; });
}

TEST(OscLinks, AModulatorOfAHeardOscillatorIsUsedAndBadged) {
  struct Case {
    const char* what;
    std::map<ParamId, double> values;
    std::array<bool, 3> used;
    std::array<const char*, 3> badges;
  };
  // Use passes along a chain: 3 modulates 2, which modulates the heard 1, so all three are used. A
  // link to an unheard oscillator earns no badge: with `kFm1To3` set but oscillator 3 silent,
  // oscillator 1 shows only "FM>2  RMx2".
  const Case cases[] = {
      {"all heard", {{kOsc1Level, 1}, {kOsc2Level, 1}, {kOsc3Level, 1}}, {true, true, true}, {"", "", ""}},
      {"silent 2 modulates 1", {{kOsc1Level, 1}, {kFm2To1, 0.5}}, {true, true, false}, {"", "FM>1", ""}},
      {"3 modulates silent 2 that modulates 1",
       {{kOsc1Level, 1}, {kFm2To1, 0.5}, {kFm3To2, 0.5}},
       {true, true, true},
       {"", "FM>1", "FM>2"}},
      {"modulating one nobody hears", {{kOsc1Level, 1}, {kFm3To2, 0.5}}, {true, false, false}, {"", "", ""}},
      {"ring and fm to both",
       {{kOsc1Level, 1}, {kFmDepth, 1}, {kFm1To3, 1}, {kRingMod, 1}, {kOsc2Level, 1}},
       {true, true, false},
       {"FM>2  RMx2", "RMx1", ""}},
      {"1 silent, synced by a heard 2", {{kOsc2Level, 1}, {kOsc2SyncToOsc1, 1}}, {true, true, false}, {"SYNC", "", ""}},
  };
  for (const Case& c : cases) {
    const OscLinks links = LinksOf(c.values);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(links.used[i], c.used[i]) << c.what << " osc " << i + 1;
      EXPECT_EQ(OscLinkText(links, i), c.badges[i]) << c.what << " osc " << i + 1;
    }
  }
  EXPECT_NE(LinksOf({{kOsc1Level, 1}}).Signature(), LinksOf({{kOsc1Level, 1}, {kFm2To1, 1}}).Signature());
}

}  // namespace
