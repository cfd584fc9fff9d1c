#include "engine/audioin/klatt_vowel_filter.h"

#include <gtest/gtest.h>

#include "mode_rig.h"

namespace kvnode {
namespace {

using namespace test;

// At the lowest rates every formant above a quarter of the rate stands just below half of it, where the five peaks
// meet; the loudness correction must see them there.
TEST(KlattVowelFilter, EvensTheLoudnessOfTheFirstVowelAtEveryRate) {
  const struct {
    double rate, hz, expectedDb;
  } cases[] = {{1000, 100, -28.94}, {4000, 200, -9.19}, {48000, 200, -4.34}};
  for (const auto& c : cases) {
    ModeRig<KlattVowelFilter> rig(c.rate);
    // The impulse comes once the mix has settled.
    constexpr int kSettled = 4096;
    const Signal output = rig.Run(Impulse(4 * kSettled, kSettled));
    const Signal response(output.begin() + kSettled, output.end());
    EXPECT_NEAR(ResponseDb(response, c.hz, c.rate), c.expectedDb, 0.05) << c.rate;
  }
}

}  // namespace
}  // namespace kvnode
