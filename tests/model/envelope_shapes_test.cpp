/*
 * Checks the curves, layouts and node edits behind the drawn envelopes and LFO shapes. Curve
 * functions bend a single segment, the DAHDSR layout places stages side by side, and both feed the
 * tables of 128 points that are published per modulation source. Node lists are pulled from stored
 * data, edited and committed back, with limits applied on the way. Most expected numbers are
 * worked out by hand, so a change to a constant of the layout or of a curve has to be followed
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/shapes/envelope_curves.h"
#include "model/shapes/envelope_nodes.h"
#include "model/shapes/lfo_nodes.h"
#include "model/shapes/lfo_table.h"
#include "model/shapes/source_curves.h"

namespace {

std::vector<float> Times(const EnvNodeList& list) {
  std::vector<float> times;
  for (const EnvNode& node : list.Nodes()) times.push_back(node.time);
  return times;
}

// The nodes are copied into the fixed array without a bounds check, so a test must not pass more
// than it holds. Going through Pull gives the list the same start as stored data.
EnvNodeList ListOf(std::vector<EnvNode> nodes, int sustain = 0) {
  MultiPointEnvData data;
  std::copy(nodes.begin(), nodes.end(), data.nodes.begin());
  data.count = static_cast<int>(nodes.size());
  data.sustainIndex = sustain;
  return EnvNodeList::Pull(data);
}

TEST(EnvelopeCurves, CurveFunctionsMeetHandWorkedValues) {
  EXPECT_FLOAT_EQ(ExpCurve(0.5f, 0), 0.5f);
  EXPECT_FLOAT_EQ(ExpCurve(0.5f, 0.002f), 0.5f);  // nearly straight is straight
  // (e^5 - 1) / (e^10 - 1)
  EXPECT_NEAR(ExpCurve(0.5f, 0.5f), 0.0066929, 1e-6);
  // The opposite bend mirrors the curve: 1 - 0.0066929 = 0.9933071.
  EXPECT_NEAR(ExpCurve(0.5f, -0.5f), 0.9933071, 1e-6);
  // Positions outside 0..1 are held at the ends.
  EXPECT_EQ(ExpCurve(-1, 0.5f), 0);
  EXPECT_EQ(ExpCurve(2, 0.5f), 1);
  for (const float k : {-0.7f, 0.3f, 0.9f}) EXPECT_NEAR(ExpCurveInverse(ExpCurve(0.3f, k), k), 0.3f, 1e-4) << k;

  EXPECT_FLOAT_EQ(EnvSegmentCurve(0.5f, 0), 0.5f);
  // The exponent is 2 to the power of three times the bend: 2^3 = 8 at a bend of 1, and 2^-3 = 1/8
  // at -1.
  EXPECT_FLOAT_EQ(EnvSegmentCurve(0.5f, 1), 0.00390625f);   // u^8
  EXPECT_NEAR(EnvSegmentCurve(0.5f, -1), 0.9170040, 1e-6);  // u^(1/8)

  // The LFO's segments: an S-curve without a bend, and a half-way mix of spline and power law at a bend of 0.04.
  EXPECT_FLOAT_EQ(SegmentCurve(0.5f, 0), 0.5f);
  EXPECT_FLOAT_EQ(SegmentCurve(0.25f, 0), 0.5f - 0.5f * std::cos(3.14159265f / 4));
  EXPECT_FLOAT_EQ(SegmentCurve(0.5f, 1), 0.00390625f);
  const float spline = CurvedSegmentValue(0.5f, 0, 0, 1, 1, 0, 0);
  // The same exponent rule at a bend of 0.04: 2^(3 * 0.04) is about 1.087.
  const float bent = std::pow(0.5f, std::exp2(0.12f));
  EXPECT_NEAR(CurvedSegmentValue(0.5f, 0.04f, 0, 1, 1, 0, 0), (spline + bent) / 2, 1e-6);
}

TEST(EnvelopeCurves, ShapeTablesWrapAtTheEnd) {
  LfoTable table{};
  table[0] = 1;
  // Position 1 is entry 511 itself and not entry 0, so the 1 stored at the start must not show.
  EXPECT_FLOAT_EQ(ShapeTableValue(table, 1, false), 0);
  EXPECT_FLOAT_EQ(ShapeTableValue(table, 1, true), 0);
  // Half way from entry 510 to 511, the cubic feels entry 0 beyond the end: 0.5 * 0.5 * (-0.5 + 0.5 * 0.5).
  EXPECT_FLOAT_EQ(ShapeTableValue(table, 510.5f / 511, true), -0.0625f);
  table[10] = 0.5f;
  // Half way between entry 9 at 0 and entry 10 at 0.5, the straight line gives 0.25.
  EXPECT_FLOAT_EQ(ShapeTableValue(table, 9.5f / 511, false), 0.25f);
}

TEST(EnvelopeCurves, StagesAreAsWideAsTheLogOfTheirTimes) {
  // A time in ms is halved and raised by one before the logarithm, so 10000 gives 5001 and a time
  // of 0 gives no width at all.
  EXPECT_NEAR(DahdsrStageWidth(10000), std::log10(5001.0f) * 0.94f / 20.88f, 1e-6);
  EXPECT_NEAR(DahdsrStageWidth(10000), 0.1665, 1e-4);
  EXPECT_EQ(DahdsrStageWidth(0), 0);
  EXPECT_NEAR(DahdsrStageTime(DahdsrStageWidth(250)), 250, 0.05);

  DahdsrShape shape{.attack = 100, .decay = 100, .release = 100, .sustain = 0.5f};
  const DahdsrLayout l = ComputeDahdsrLayout(shape);
  // The plateau has no time of its own and gets a fixed width of 0.06.
  EXPECT_NEAR(l.sustainEnd - l.decayEnd, 0.06f, 1e-6);
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, (l.delayEnd + l.attackEnd) / 2), 0.5f);
  // Decay runs from the peak of 1 to the sustain of 0.5, so its middle is 0.75; the release below
  // halves 0.5 in the same way.
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, (l.holdEnd + l.decayEnd) / 2), 0.75f);
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, l.sustainEnd - 0.01f), 0.5f);
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, l.sustainEnd + l.releaseW / 2), 0.25f);
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, 10), 0);
}

/// Stages of 20, 100, 10, 100 and 100 ms, sustained at 0.4, looping back to the peak.
constexpr DahdsrShape kLooping{.delay = 20,
                               .attack = 100,
                               .hold = 10,
                               .decay = 100,
                               .release = 100,
                               .sustain = 0.4f,
                               .loopOn = true,
                               .loopAmount = 1};

TEST(EnvelopeCurves, ALoopReplacesTheSustainPlateauWithOneRepetition) {
  DahdsrShape shape = kLooping;
  DahdsrLayout l = ComputeDahdsrLayout(shape);
  ASSERT_TRUE(l.loopActive);
  EXPECT_EQ(l.sustainEnd, l.loopDecayEnd);
  EXPECT_FLOAT_EQ(l.loopPeak, 1);
  // The repetition starts with the delay, which is held at the sustain level and not at silence.
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, (l.decayEnd + l.loopStart) / 2), 0.4f);
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, (l.loopAttackEnd + l.loopHoldEnd) / 2), 1);
  // The attack re-enters at the sustain level: it climbs the last 60% of the attack.
  EXPECT_NEAR(l.loopAttackEnd - l.loopStart, 0.6f * l.attackW, 1e-6);

  shape.loopAmount = 0.5f;  // half way back to the peak
  l = ComputeDahdsrLayout(shape);
  // The loop's peak lies between sustain and full level: 0.4 + 0.5 * (1 - 0.4) = 0.7.
  EXPECT_FLOAT_EQ(l.loopPeak, 0.7f);
  EXPECT_FLOAT_EQ(DahdsrLevelAt(shape, l, (l.loopAttackEnd + l.loopHoldEnd) / 2), 0.7f);

  // An amount this small counts as no loop, and the fixed plateau comes back.
  shape.loopAmount = 0.0005f;
  l = ComputeDahdsrLayout(shape);
  EXPECT_FALSE(l.loopActive);
  EXPECT_NEAR(l.sustainEnd - l.decayEnd, 0.06f, 1e-6);
}

TEST(EnvelopeCurves, ALoopingVoiceIsPlacedInTheShownRepetition) {
  // Stages are numbered from 0 for the delay to 5 for the release, with -1 for a silent voice. The
  // last argument chooses between the first pass and the repetition.
  const DahdsrShape& shape = kLooping;
  const DahdsrLayout l = ComputeDahdsrLayout(shape);
  // Linear attack: the repetition starts it at 40 %, so 70 % of the attack is half way up the repeated part.
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 1, 0.7f, true), l.loopStart + 0.3f * l.attackW);
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 1, 0.7f, false), l.delayEnd + 0.7f * l.attackW);
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 1, 0.2f, true), l.loopStart);  // not before the repetition's start
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 0, 0.5f, true), l.decayEnd + 0.5f * l.delayW);
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 3, 0.5f, true), l.loopHoldEnd + 0.5f * l.decayW);  // decays from the top
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 4, 0.5f, false), l.decayEnd);
  EXPECT_FLOAT_EQ(DahdsrStagePosition(l, 5, 1, false), l.releaseEnd);
  EXPECT_EQ(DahdsrStagePosition(l, -1, 0, false), -1);

  // The stages a voice passes, one frame each: note on, the first pass, two loops, release, a new note.
  const struct {
    int stage;
    float level;
    bool inRepetition;
  } frames[] = {{0, 0, false},   {1, 0.5f, false}, {2, 1, false},   {3, 0.6f, false}, {1, 0.5f, true},  {2, 1, true},
                {3, 0.5f, true}, {0, 0.4f, true},  {1, 0.8f, true}, {5, 0.3f, false}, {1, 0.3f, false}, {-1, 0, false}};
  bool latched = false;
  int last = -1;
  // The result of one frame is an input of the next, together with the stage before it, so the
  // order of the frames matters. Going from stage 3 back to 1 sets the latch. The release clears
  // it, and the attack after stage 5 is a new note although its level is above zero.
  for (const auto& f : frames) {
    latched = InLoopRepetition(latched, true, last, f.stage, f.level);
    last = f.stage;
    EXPECT_EQ(latched, f.inRepetition) << "stage " << f.stage << " level " << f.level;
  }
  // A hold below the top or a delay above silence is a repetition whatever came before; no loop, none.
  EXPECT_TRUE(InLoopRepetition(false, true, 1, 2, 0.7f));
  EXPECT_TRUE(InLoopRepetition(false, true, -1, 0, 0.4f));
  EXPECT_FALSE(InLoopRepetition(true, false, 3, 1, 0.5f));
}

TEST(EnvelopeCurves, TablesFollowTheDrawnSegments) {
  // A node holds time, level, curve and label, and its curve bends the segment that ends at it.
  // The table spreads the 4 s over 127 steps, so entry 40 stands at 1.26 s, inside the S segment.
  const std::vector<EnvNode> nodes{{0, 0}, {1, 1}, {2, 0.2f, 0, EnvStageLabel::S}, {4, 0, 1}};
  const SourceCurve table = RenderMultiPointTable(nodes);
  EXPECT_EQ(table[0], 0);
  EXPECT_NEAR(table[16], 16.0f / 127 * 4, 1e-5);  // straight rise
  EXPECT_FLOAT_EQ(table[40], 1);                  // the S segment holds the level before it
  EXPECT_FLOAT_EQ(table[63], 1);
  // The last segment, curved by 1, falls as 1 - 0.8 u^8 ... from the S node's level 0.2.
  const float u = (96.0f / 127 * 4 - 2) / 2;
  // Entry 96 stands at 3.024 s, so u is 0.512 and the level is 0.2 - 0.2 * 0.0047, about 0.199.
  EXPECT_NEAR(table[96], 0.2f - 0.2f * std::pow(u, 8.0f), 1e-5);
  EXPECT_EQ(table[127], 0);
  // One node makes no segment, and the table stays at 0.
  EXPECT_EQ(RenderMultiPointTable(std::vector<EnvNode>{{0, 1}})[5], 0);

  // The table stretches the whole drawing to its 128 entries: three stages of 0.0769 and the
  // plateau of 0.06 make 0.2907, which puts the peak at 0.0769 / 0.2907 * 127 = 33.6.
  const SourceCurve dahdsr = RenderDahdsrTable({.attack = 100, .decay = 100, .release = 100, .sustain = 0.5f});
  EXPECT_EQ(dahdsr[0], 0);
  EXPECT_EQ(dahdsr[127], 0);
  // The stages are 0.0769 wide each, the plateau 0.06: the peak lies near entry 34 and the plateau spans 67..93.
  EXPECT_GT(std::max(dahdsr[33], dahdsr[34]), 0.95f);
  EXPECT_FLOAT_EQ(dahdsr[80], 0.5f);
}

TEST(SourceCurves, SlotsAreEmptyUntilPublishedAndCountTheirChanges) {
  SourceCurveTables tables;
  EXPECT_EQ(SourceCurveTables::SlotOf(ModSourceId::Lfo2), 1);
  EXPECT_EQ(SourceCurveTables::SlotOf(ModSourceId::Lfo5), 4);
  EXPECT_EQ(SourceCurveTables::SlotOf(ModSourceId::Env1), 8);
  EXPECT_EQ(SourceCurveTables::SlotOf(ModSourceId::Env6), 13);
  EXPECT_EQ(SourceCurveTables::SlotOf(ModSourceId::Velocity), -1);
  EXPECT_EQ(SourceCurveTables::SourceOf(9), ModSourceId::Env2);
  EXPECT_EQ(tables.Find(8), nullptr);
  SourceCurve ramp;
  for (int i = 0; i < kSourceCurvePoints; ++i) ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 127;
  tables.Publish(8, ramp);
  // Slot 14 is one past Env6, the last source tested above; publishing to it is ignored.
  tables.Publish(14, ramp);
  ASSERT_NE(tables.Find(8), nullptr);
  EXPECT_EQ(tables.ChangeCount(8), 1u);
  // 0.25 * 127 = 31.75 falls between two points, so the value is interpolated.
  EXPECT_NEAR(tables.ValueAt(8, 0.25f), 0.25f, 1e-6);
  EXPECT_EQ(tables.Find(14), nullptr);
  // The count rises for each publication, even when the curve is the same.
  tables.Publish(8, ramp);
  EXPECT_EQ(tables.ChangeCount(8), 2u);
}

TEST(EnvNodes, PullAndCommitKeepTheShapeInRange) {
  MultiPointEnvData data;
  data.count = 60;
  // A stored count is held to 2..48, and the second node is then read from the data even if the
  // count left it out.
  EXPECT_EQ(EnvNodeList::Pull(data).Count(), 48);
  data.count = 1;
  data.nodes[1] = {0.3f, 0.6f};
  const EnvNodeList two = EnvNodeList::Pull(data);
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(two.Nodes()[1].level, 0.6f);

  // The first node is put at time 0 and levels and curves are limited. The third node shares its
  // time with the second and is pushed 0.001 later, and the sustain index 7 falls to the last
  // node.
  const MultiPointEnvData committed = ListOf({{0.5f, 1.2f}, {0.3f, -0.1f}, {0.3f, 0.5f, 3}}, 7).Commit();
  EXPECT_EQ(committed.count, 3);
  EXPECT_EQ(committed.nodes[0], (EnvNode{0, 1}));
  EXPECT_EQ(committed.nodes[1], (EnvNode{0.3f, 0}));
  EXPECT_FLOAT_EQ(committed.nodes[2].time, 0.301f);
  EXPECT_EQ(committed.nodes[2].curve, 1);
  EXPECT_EQ(committed.sustainIndex, 2);
}

TEST(EnvNodes, AddAdsrStageMakesRoomAfterTheShape) {
  EnvNodeList list;
  ASSERT_TRUE(list.AddAdsrStage());
  // The old nodes are squeezed to half their times, and the four new ones take the second half, 2
  // to 4 s, at 0.15, 0.4, 0.65 and 1 of it: 2 + 0.15 * 2 = 2.3.
  const std::vector<float> expected{0, 0.05f, 0.25f, 0.5f, 2.3f, 2.8f, 3.3f, 4};
  const std::vector<float> times = Times(list);
  ASSERT_EQ(times.size(), expected.size());
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-5) << i;
  EXPECT_EQ(list.Sustain(), 7);
  EXPECT_EQ(list.Nodes()[4].label, EnvStageLabel::A);
  EXPECT_EQ(list.Nodes()[7].label, EnvStageLabel::R);

  // A shape longer than 4 s keeps its nodes apart and in order.
  EnvNodeList longer = ListOf({{0, 0}, {6, 1}, {10, 0}});
  ASSERT_TRUE(longer.AddAdsrStage());
  // Here the whole is 10 s: 6 and 10 become 3 and 5, and the first new node is at 5 + 0.15 * 5 =
  // 5.75.
  const std::vector<float> longTimes{0, 3, 5, 5.75f, 7, 8.25f, 10};
  EXPECT_EQ(Times(longer), longTimes);
  EXPECT_EQ(Times(EnvNodeList::Pull(longer.Commit())), longTimes);

  std::vector<EnvNode> many;
  for (int i = 0; i < 45; ++i) many.push_back({static_cast<float>(i), 0});
  EnvNodeList full = ListOf(many);
  // 45 nodes and four more would pass the limit of 48, so nothing is added.
  EXPECT_FALSE(full.AddAdsrStage());
  EXPECT_EQ(full.Count(), 45);
}

TEST(EnvNodes, PointerEditsKeepIndicesAndLimits) {
  EnvNodeList list = ListOf({{0, 0}, {1, 1}, {2, 0}}, 2);
  EXPECT_TRUE(list.Delete(1));
  EXPECT_EQ(list.Count(), 2);
  // The sustain index follows its node when an earlier one is deleted, and likewise moves up after
  // an insertion.
  EXPECT_EQ(list.Sustain(), 1);
  EXPECT_FALSE(list.Delete(0));

  EnvNodeList labels;
  for (int i = 0; i < 5; ++i) labels.CycleLabel(1);
  EXPECT_EQ(labels.Nodes()[1].label, EnvStageLabel::None);
  labels.CycleLabel(1);
  EXPECT_EQ(labels.Nodes()[1].label, EnvStageLabel::A);

  EnvNodeList inserted;  // sustain at 2
  EXPECT_EQ(inserted.Insert(0.05f, 0.5f), 1);
  EXPECT_EQ(inserted.Sustain(), 3);
  EXPECT_EQ(inserted.Insert(-1, 0.5f), 1);  // never before the first

  EnvNodeList moved;
  moved.Move(3, 100, 0.5f);
  EXPECT_EQ(moved.Nodes()[3].time, EnvNodeList::kLastNodeLimit);
  moved.Move(2, 0, 0.2f);
  // A node cannot pass its neighbour: node 1 is at 0.1, so node 2 stops one minimum gap after it.
  EXPECT_FLOAT_EQ(moved.Nodes()[2].time, 0.1f + EnvNodeList::kMinGap);
  moved.Move(0, 5, 0.3f);
  // The first node is fixed at time 0; only its level moves.
  EXPECT_EQ(moved.Nodes()[0], (EnvNode{0, 0.3f}));
}

TEST(EnvNodes, LoopHandlesStayBeforeTheSustain) {
  std::vector<EnvNode> six;
  for (int i = 0; i < 6; ++i) six.push_back({static_cast<float>(i), 0.5f});
  EnvNodeList list = ListOf(six, 2);
  // Dragging stops at the sustain node 2, while LoopEndHere below stores the chosen index even
  // beyond it.
  list.DragLoopEnd(4);
  EXPECT_EQ(list.LoopEnd(), 2);
  list.LoopEndHere(4);
  EXPECT_EQ(list.LoopEnd(), 4);
  EXPECT_TRUE(list.LoopOn());
  // Stored as chosen, but a held note never reaches that end: neither the engine nor the drawing loops.
  EXPECT_FALSE(list.LoopPlays());
  list.LoopEndHere(2);
  EXPECT_TRUE(list.LoopPlays());

  EnvNodeList unusable = ListOf(six, 0);
  unusable.DragLoopStart(3);  // the start cannot pass the end
  EXPECT_EQ(unusable.LoopStart(), 0);
  MultiPointEnvData data = unusable.Commit();
  data.loopStart = 3;
  data.loopEnd = 3;
  data.sustainIndex = 0;
  EnvNodeList reopened = EnvNodeList::Pull(data);
  reopened.ToggleLoop();
  // Start and end were both 3, which leaves nothing to repeat, so switching the loop on moves the
  // end to 4.
  EXPECT_EQ(reopened.LoopStart(), 3);  // 3..4 can loop and stays
  EXPECT_EQ(reopened.LoopEnd(), 4);
}

TEST(EnvNodes, WholeShapeCommands) {
  EnvNodeList list = ListOf({{0, 0.2f}, {1, 0.4f}, {2, 0.2f}});
  list.Smooth();
  // The middle is weighted against the mean of its neighbours: 0.5 * 0.4 + 0.5 * 0.2 = 0.3.
  EXPECT_FLOAT_EQ(list.Nodes()[1].level, 0.3f);
  list.Normalize();
  EXPECT_FLOAT_EQ(list.Nodes()[1].level, 1);
  // The end node kept its 0.2 through smoothing. Normalizing divides by the peak and does not
  // shift the lowest level to 0, so it becomes 0.2 / 0.3.
  EXPECT_NEAR(list.Nodes()[0].level, 2.0f / 3, 1e-6);
  list.Invert();
  EXPECT_FLOAT_EQ(list.Nodes()[1].level, 0);
}

TEST(EnvNodes, DrawingsBecomeAFewStraightNodes) {
  std::vector<float> ramp(512);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 511;
  EnvNodeList list;
  ASSERT_TRUE(list.LoadShape(ramp));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Nodes()[1], (EnvNode{4, 1}));
  EXPECT_EQ(list.Sustain(), 1);

  std::vector<float> busy(512);
  // The sine makes about 24 periods, far too many turns for a few nodes, so the count reaches its
  // limit while both ends stay in place.
  for (size_t i = 0; i < busy.size(); ++i) busy[i] = 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.3f);
  ASSERT_TRUE(list.LoadShape(busy));
  EXPECT_EQ(list.Count(), EnvNodeList::kMaxShapeNodes);
  EXPECT_EQ(list.Nodes().front().time, 0);
  EXPECT_EQ(list.Nodes().back().time, 4);

  const std::vector<float> few(7, 0.5f);
  EXPECT_FALSE(list.LoadShape(few));
  // Seven samples are refused, and the shape loaded before is kept.
  EXPECT_EQ(list.Count(), EnvNodeList::kMaxShapeNodes);
}

}  // namespace
