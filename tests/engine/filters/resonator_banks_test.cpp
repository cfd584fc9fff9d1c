#include "engine/filters/resonator_banks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "support/measure.h"

namespace kvnode {
namespace {

using namespace test;

/// Lane 0 of the first of some sections turns to NaN in the middle of a tone. Against a bank whose sections lost their
/// memory there instead, with the tone beside the notches of FibInv, every lane sounds the same from the next sample
/// on: the other bands and lanes ring on untouched. A band of a sieve or of the Phi bank breaks alone; a section of a
/// chain takes those after it along, since its NaN reaches them before it can be seen, but not those before it.
template <class Bank, class SectionsOf>
void ExpectBrokenSectionsToStartAgainAlone(FilterModel model, SectionsOf sections, float tunedHz = 300) {
  constexpr int kBreaksAt = 500;
  Bank bank;
  bank.Configure({.model = model, .sampleRate = 48000});
  const typename Bank::Coefficients c = bank.Tune(Float8(tunedHz));
  typename Bank::State broken{}, reference{};
  const Signal tone = Sine(300, 2000, 0.5);
  float loudest = 0;
  for (int i = 0; i < std::ssize(tone); ++i) {
    if (i == kBreaksAt) sections(broken).front().bandState[0] = std::numeric_limits<float>::quiet_NaN();
    const Float8 heard = bank.Process(c, broken, Float8(tone[i])),
                 expected = bank.Process(c, reference, Float8(tone[i]));
    if (i == kBreaksAt)
      for (auto& section : sections(reference)) section.bandState[0] = section.lowState[0] = 0;
    ASSERT_TRUE(All(IsFinite(heard))) << i;
    for (int lane = i == kBreaksAt ? 1 : 0; lane < kLanes; ++lane) ASSERT_EQ(heard[lane], expected[lane]) << i;
    if (i > kBreaksAt) loudest = std::max(loudest, std::abs(heard[0]));
  }
  EXPECT_GT(loudest, 0.05) << "the bank is heard";
}

TEST(ResonatorBanks, ABandThatBreaksStartsAgainAloneWhileTheOthersRingOn) {
  for (const FilterModel model : {FilterModel::Fib, FilterModel::Prime})
    ExpectBrokenSectionsToStartAgainAlone<SieveBank>(
        model, [](SieveBank::State& s) { return std::span(s.bands).subspan(3, 1); });
  ExpectBrokenSectionsToStartAgainAlone<PhiBank>(FilterModel::Phi,
                                                 [](PhiBank::State& s) { return std::span(s).subspan(1); });
}

TEST(ResonatorBanks, ASectionOfAChainThatBreaksStartsAgainWithThoseAfterIt) {
  ExpectBrokenSectionsToStartAgainAlone<SieveBank>(
      FilterModel::Lucas, [](SieveBank::State& s) { return std::span(s.allPasses).subspan(1); });
  ExpectBrokenSectionsToStartAgainAlone<FibInvBank>(
      FilterModel::FibInv, [](FibInvBank::State& s) { return std::span(s).subspan(2); }, 440);
  ExpectBrokenSectionsToStartAgainAlone<PhiPowBank>(FilterModel::PhiPow,
                                                    [](PhiPowBank::State& s) { return std::span(s).subspan(1); });
}

}  // namespace
}  // namespace kvnode
