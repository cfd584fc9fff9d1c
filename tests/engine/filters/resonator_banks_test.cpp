#include "engine/filters/resonator_banks.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/measure.h"

namespace kvnode {
namespace {

using namespace test;

/// Lane 0 of one band turns to NaN in the middle of a tone. Against a bank whose band lost its memory there instead,
/// every lane sounds the same from the next sample on: the other bands and lanes ring on untouched.
template <class Bank, class BandOf>
void ExpectABrokenBandToStartAgainAlone(FilterModel model, BandOf band) {
  constexpr int kBreaksAt = 500;
  Bank bank;
  bank.Configure({.model = model, .sampleRate = 48000});
  const typename Bank::Coefficients c = bank.Tune(Float8(300.0f));
  typename Bank::State broken{}, reference{};
  const Signal tone = Sine(300, 2000, 0.5);
  for (int i = 0; i < std::ssize(tone); ++i) {
    if (i == kBreaksAt) band(broken).bandState[0] = std::numeric_limits<float>::quiet_NaN();
    const Float8 heard = bank.Process(c, broken, Float8(tone[i])),
                 expected = bank.Process(c, reference, Float8(tone[i]));
    if (i == kBreaksAt) band(reference).bandState[0] = band(reference).lowState[0] = 0;
    ASSERT_TRUE(All(IsFinite(heard))) << i;
    for (int lane = i == kBreaksAt ? 1 : 0; lane < kLanes; ++lane) ASSERT_EQ(heard[lane], expected[lane]) << i;
  }
}

TEST(ResonatorBanks, ABandThatBreaksStartsAgainAloneWhileTheOthersRingOn) {
  for (const FilterModel model : {FilterModel::Fib, FilterModel::Prime})
    ExpectABrokenBandToStartAgainAlone<SieveBank>(
        model, [](SieveBank::State & s) -> auto& { return s.bands[3]; });
  ExpectABrokenBandToStartAgainAlone<PhiBank>(
      FilterModel::Phi, [](PhiBank::State & s) -> auto& { return s[1]; });
}

}  // namespace
}  // namespace kvnode
