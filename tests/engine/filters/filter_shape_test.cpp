/*
 * Changes one value of a default shape at a time and requires the comparison to notice it in both
 * directions, then checks that a zero's sign does not count as a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/filters/filter_shape.h"

namespace test {
namespace {

using kvnode::FilterShape;

// A slot that is given the shape it holds does nothing, so a difference the comparison misses is a change that
// never reaches the filter.
TEST(FilterShape, EveryValueTakesPartInTheComparison) {
  // Each entry must set something other than the default, or its row fails even though the
  // comparison is right. A field added to the shape is covered only once it has a row here.
  const struct {
    const char* name;
    std::function<void(FilterShape&)> change;
  } changes[] = {
      {"model", [](FilterShape& s) { s.model = kvnode::FilterModel::Ladder; }},
      {"response", [](FilterShape& s) { s.response = kvnode::FilterResponse::HighPass; }},
      {"slope", [](FilterShape& s) { s.slope24 = true; }},
      {"rate", [](FilterShape& s) { s.sampleRate = 96000; }},
      {"first lane's resonance", [](FilterShape& s) { s.resonance[0] = 0.5f; }},
      {"last lane's resonance", [](FilterShape& s) { s.resonance[7] = 0.5f; }},
      {"a lane's drive", [](FilterShape& s) { s.drive[4] = 0.25f; }},
      {"drive fade", [](FilterShape& s) { s.driveFadesIn = false; }},
      {"emphasis", [](FilterShape& s) { s.emphasis = 0.1f; }},
      {"morph", [](FilterShape& s) { s.svfMorph = 0.1f; }},
      {"comb feedback", [](FilterShape& s) { s.combFeedback = 0.1f; }},
      {"comb damping", [](FilterShape& s) { s.combDamp = 0.1f; }},
      {"comb cross", [](FilterShape& s) { s.combCross = 0.1f; }},
      {"comb sign", [](FilterShape& s) { s.combNegative = true; }},
      {"phaser sign", [](FilterShape& s) { s.phaserNegative = true; }},
      {"vowel", [](FilterShape& s) { s.vowel = 0.1f; }},
      {"formant", [](FilterShape& s) { s.formantY = 0.1f; }},
      {"bank mix", [](FilterShape& s) { s.bankMix = 0.5f; }},
      {"NaN", [](FilterShape& s) { s.drive[2] = std::numeric_limits<float>::quiet_NaN(); }},
  };
  // A fresh shape for each row keeps earlier changes from hiding a value that the comparison
  // leaves out.
  for (const auto& [name, change] : changes) {
    FilterShape changed;
    change(changed);
    EXPECT_FALSE(changed == FilterShape()) << name;
    EXPECT_FALSE(FilterShape() == changed) << name;
  }
  // Comparing raw bytes would fail here, as the two zeros differ in their sign bit. One array lane
  // and one single value are tried.
  FilterShape negativeZero;
  negativeZero.resonance[3] = -0.0f;
  negativeZero.emphasis = -0.0f;
  EXPECT_TRUE(negativeZero == FilterShape()) << "-0 is +0, as for floats";
}

}  // namespace
}  // namespace test
