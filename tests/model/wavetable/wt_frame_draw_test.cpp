// The frame view's point bends and freehand lines, an edit carried back into a layer and the mesh morph, against
// figures worked out by hand.

#include "model/wavetable/wt_frame_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/wavetable/wt_compositor.h"
#include "model/wavetable/wt_mesh.h"

namespace {

float At(const std::vector<float>& table, int frame, int sample) {
  return table[std::size_t{kWtFrameSize} * frame + sample];
}

TEST(BendFrameAtPoint, ARaisedCosineBetweenTheNeighbouringPoints) {
  std::vector<float> frame(kWtFrameSize, 0.0f);
  const std::vector<int> points = {500, 1000, 1500};
  BendFrameAtPoint(frame, points, 1000, 0.5f);
  const struct {
    int sample;
    float expected;
  } cases[] = {{1000, 0.5f}, {750, 0.25f}, {1250, 0.25f}, {500, 0}, {1500, 0}, {400, 0}, {1600, 0}};
  for (const auto& c : cases) EXPECT_NEAR(frame[c.sample], c.expected, 1e-6) << c.sample;
  // Without neighbours the bump reaches the frame's ends; results stay within -1..1.
  std::vector<float> alone(kWtFrameSize, 0.2f);
  BendFrameAtPoint(alone, std::vector<int>{1024}, 1024, 0.5f);
  EXPECT_NEAR(alone[1024], 0.7f, 1e-6);
  EXPECT_NEAR(alone[512], 0.45f, 1e-6);
  EXPECT_EQ(alone[0], 0.2f);
  BendFrameAtPoint(alone, std::vector<int>{1024}, 1024, 0.9f);
  EXPECT_EQ(alone[1024], 1.0f);
}

TEST(DrawSegment, TheLineOnTheFrameFadesIntoItsNeighbours) {
  std::vector<float> table(kWtTableSamples, 0.0f);
  const FrameScope all;
  // Brush size 0: a frame radius of 1 and a reach of 2 frames either way.
  DrawSegment(table, all, 100, 0, 200, 1, 100, 0);
  EXPECT_NEAR(At(table, 100, 150), 0.5f, 1e-6);
  EXPECT_NEAR(At(table, 100, 200), 1, 1e-6);
  EXPECT_NEAR(At(table, 101, 150), 0.5f * std::exp(-1.0f), 1e-6);
  EXPECT_NEAR(At(table, 98, 150), 0.5f * std::exp(-4.0f), 1e-6);
  EXPECT_EQ(At(table, 103, 150), 0);
  EXPECT_EQ(At(table, 100, 99), 0);
  EXPECT_EQ(At(table, 100, 201), 0);

  // A range of Selected keeps the line on its frame; a segment between two samples sets the nearest one.
  std::vector<float> one(kWtTableSamples, 0.0f);
  const FrameScope selected{.mode = FrameRangeMode::Selected, .selFrame = 7};
  DrawSegment(one, selected, 7, 0.5f, 300.4f, -0.5f, 300.4f, -0.5f);
  EXPECT_EQ(At(one, 7, 300), -0.5f);
  EXPECT_EQ(At(one, 8, 300), 0);
}

TEST(CarryEditToLayer, AChangeMovesTheLayerSampleUnderItThroughItsTransform) {
  WtLayer layer;
  layer.table.assign(kWtTableSamples, 0.1f);
  layer.transform.offsetX = 0.25f;
  layer.opacity = 0.5f;
  layer.gain = 1;
  std::vector<float> before(kWtTableSamples, 0.0f), after = before;
  // Table sample 1536 of frame 128 reads the layer at its sample 1024: 1536 / 2047 - 0.25 is a hair past the middle.
  after[std::size_t{kWtFrameSize} * 128 + 1536] = 0.2f;
  // Sample 100 lies left of the shifted layer, which does not reach there.
  after[std::size_t{kWtFrameSize} * 128 + 100] = 0.7f;
  const std::vector<float> restore = layer.table;
  const auto carried = [&](WtLayer l, int first, int last) {
    CarryEditToLayer(l, before, after, restore, first, last);
    return l;
  };
  // The change shows at half opacity, so the layer moves twice as far.
  WtLayer normal = carried(layer, 0, 255);
  EXPECT_NEAR(At(normal.table, 128, 1024), 0.1f + 0.4f, 1e-6);
  EXPECT_EQ(std::ranges::count_if(normal.table, [](float x) { return x != 0.1f; }), 1);
  EXPECT_EQ(carried(layer, 129, 255).table, restore);
  layer.blend = LayerBlend::Subtract;
  EXPECT_NEAR(At(carried(layer, 0, 255).table, 128, 1024), 0.1f - 0.4f, 1e-6);
  layer.blend = LayerBlend::Normal;
  // A layer reaches at most 1 / (gain x opacity); a masked-out frame stays.
  after[std::size_t{kWtFrameSize} * 128 + 1536] = 1.5f;
  EXPECT_NEAR(At(carried(layer, 0, 255).table, 128, 1024), 2, 1e-6);
  layer.mask.assign(kWtFrames, 1);
  layer.mask[128] = 0;
  EXPECT_EQ(carried(layer, 0, 255).table, restore);
}

TEST(MorphFramesTowards, CrossesFromTheFirstTableToTheSecondOverTheFrames) {
  std::vector<float> a(kWtTableSamples, 0.0f);
  const std::vector<float> b(kWtTableSamples, 1.0f);
  MorphFramesTowards(a, b);
  EXPECT_EQ(At(a, 0, 5), 0);
  EXPECT_NEAR(At(a, 51, 5), 0.2f, 1e-6);
  EXPECT_EQ(At(a, 255, 5), 1);
}

}  // namespace
