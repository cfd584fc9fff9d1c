/*
 * Renders the drawable modulation shapes into tables and reads them back at chosen points. Step
 * sequences and LFO nodes are both drawn into an LfoTable, and FitNodesToCurve goes the other way,
 * from a table to nodes. Remap curves are first normalised by Set and then built into RemapTables
 * for lookup.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/shapes/lfo_nodes.h"
#include "model/shapes/remap_curve.h"
#include "model/shapes/step_seq.h"

namespace {

using kvlfo::SegmentType;

TEST(StepSeq, GlidesGatesAndRatchetsShapeTheCycle) {
  kvnode::StepSeq seq;
  seq.steps = 4;
  seq.value = {1, 0, 0.5f, -1};
  seq.glide[0] = seq.glide[1] = 1;
  seq.ratchet[1] = 2;
  seq.gate[2] = 0;
  const LfoTable table = RenderStepSeq(seq);
  const struct {
    float phase, expected;
  } cases[] = {{0.125f, 0}, {0.3125f, 0.5f}, {0.4375f, 0.5f}, {0.6f, 0}, {0.9f, -1}, {1, -1}};
  // Each step fills a quarter of the cycle. Step 0 glides from the last step's -1 to 1 and is at 0
  // halfway. Step 1 glides from 1 to 0 once per ratchet, so the middle of either half, 0.3125 or
  // 0.4375, reads 0.5.
  for (const auto& c : cases) EXPECT_NEAR(StepSeqValueAt(table, seq, c.phase, false), c.expected, 0.01) << c.phase;
  EXPECT_EQ(StepSeqValueAt(table, seq, 0.6f, true), -1);
}

TEST(StepSeq, OutsideValuesAreBroughtIntoRange) {
  kvnode::StepSeq seq;
  seq.steps = 40;
  seq.value = {NAN, 3};
  seq.ratchet = {0, 9};
  seq = SanitizeStepSeq(seq);
  EXPECT_EQ(seq.steps, 32);
  EXPECT_EQ(seq.value[0], 0);
  EXPECT_EQ(seq.value[1], 1);
  EXPECT_EQ(seq.ratchet[0], 1);
  EXPECT_EQ(seq.ratchet[1], 4);
}

TEST(LfoNodes, EachSegmentTypeIsDrawnBetweenPinnedEnds) {
  const struct {
    SegmentType type;
    float bend, atMiddle;
  } cases[] = {{SegmentType::Linear, 1, 0.5f}, {SegmentType::Hold, 0, 0}, {SegmentType::Smooth, 1, 1 / 256.0f}};
  for (const auto& c : cases) {
    // The end nodes are stretched to positions 0 and 1. Left at 0.3 and 0.6, the straight line
    // would read 0.67 at the middle instead of 0.5. The second node carries the type of the
    // segment that leads to it.
    const kvlfo::Node nodes[] = {{0.3f, 0}, {0.6f, 1, c.bend, c.type}};
    LfoTable curve{};
    RenderNodesToCurve(nodes, curve);
    EXPECT_NEAR(ReadLfoTable(curve, 0.5f), c.atMiddle, 1e-3);
    EXPECT_EQ(curve.back(), 1);
  }
}

TEST(LfoNodes, AFitDrawsTheCurveAgainWithFewNodes) {
  LfoTable curve, redrawn{};
  for (int i = 0; i < kLfoTableSize; ++i) curve[i] = i / 511.0f;
  EXPECT_EQ(FitNodesToCurve(curve).size(), 2u);

  for (int i = 0; i < kLfoTableSize; ++i) curve[i] = std::sin(i * 0.0123f);
  RenderNodesToCurve(FitNodesToCurve(curve), redrawn);
  for (int i = 0; i < kLfoTableSize; ++i) ASSERT_NEAR(redrawn[i], curve[i], 0.01) << i;

  // This wave completes a cycle in under four entries, which drives the fit to 64 nodes; the one
  // above takes about 511.
  for (int i = 0; i < kLfoTableSize; ++i) curve[i] = std::sin(i * 1.7f);
  EXPECT_EQ(FitNodesToCurve(curve).size(), 64u);
}

TEST(RemapCurve, PointsAreNormalisedAndTheTableNeverOvershoots) {
  RemapCurves curves;
  const CurvePoint unsorted[] = {{0.7f, 0.6f}, {0.1f, NAN}, {0.15f, 0.55f}};
  EXPECT_FALSE(curves[3].Set(std::span(unsorted, 1)));
  ASSERT_TRUE(curves[3].Set(unsorted));
  EXPECT_EQ(curves[3].Points().front(), (CurvePoint{0, 0}));
  EXPECT_EQ(curves[3].Points().back(), (CurvePoint{1, 0.6f}));

  const RemapTables tables(curves);
  // The tolerance in the comparison lets a value fall by up to 1e-6 from its neighbour, so
  // rounding on the nearly flat stretch does not count as a dip.
  EXPECT_TRUE(std::ranges::is_sorted(*tables.Find(3), [](float a, float b) { return a < b - 1e-6f; }));
  EXPECT_NEAR(InterpolateTable128(*tables.Find(3), 0.15f), 0.55, 0.002);
  EXPECT_NEAR(tables.Peak(3), 0.6, 1e-6);
  EXPECT_NEAR(InterpolateTable128(*tables.Find(0), 0.37f), 0.37, 1e-6);
  EXPECT_EQ(tables.Find(16), nullptr);
  EXPECT_EQ(tables.Peak(-1), 1);
}

}  // namespace
