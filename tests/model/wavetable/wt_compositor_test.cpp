// Layers composited over a table: transform, mask, carrier and blend, against figures worked out by hand.

#include "model/wavetable/wt_compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

std::vector<float> Filled(float value) { return std::vector<float>(kWtTableSamples, value); }

/// Each sample holds its own position: frame + sample / 4096, so that a read shows where it came from.
std::vector<float> Positions() {
  std::vector<float> table(kWtTableSamples);
  for (int f = 0; f < kWtFrames; ++f)
    for (int i = 0; i < kWtFrameSize; ++i) table[std::size_t{kWtFrameSize} * f + i] = f + i / 4096.0f;
  return table;
}

float At(const std::vector<float>& table, int frame, int sample) {
  return table[std::size_t{kWtFrameSize} * frame + sample];
}

WtLayer Layer(std::vector<float> table, float gain = 1) {
  WtLayer layer;
  layer.table = std::move(table);
  layer.gain = gain;
  return layer;
}

TEST(BlendModes, ValuesOfEachMode) {
  const struct {
    LayerBlend mode;
    float a, b, raw, expected;
  } cases[] = {
      {LayerBlend::Add, 0.25f, 0.5f, 1, 0.75f},           {LayerBlend::Subtract, 0.25f, 0.5f, 1, -0.25f},
      {LayerBlend::Multiply, 0.5f, 0.25f, 0.5f, 0.25f},  // raw, not the gained value
      {LayerBlend::Modulate, 0.5f, 0, 0, 0.25f},          {LayerBlend::Screen, 1, -1, 0, 0},
      {LayerBlend::Screen, 0.5f, 0.5f, 0, 0.8f},          {LayerBlend::Max, -0.5f, 0.25f, 0, 0.25f},
      {LayerBlend::Min, -0.5f, 0.25f, 0, -0.5f},          {LayerBlend::Difference, -0.5f, 0.25f, 0, 0.75f},
      {static_cast<LayerBlend>(12), 0.1f, 0.3f, 0, 0.3f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(BlendModeValue(c.mode, c.a, c.b, c.raw), c.expected, 1e-6) << static_cast<int>(c.mode);
  // Half opacity of Add over 0.8 with 0.6: 0.4 + 0.5 x 1.4 = 1.1, clamped.
  EXPECT_EQ(BlendLayerSample(LayerBlend::Add, 0.8f, 0.6f, 0.6f, 0.5f), 1.0f);
  EXPECT_NEAR(BlendLayerSample(LayerBlend::Normal, 0.2f, 0.6f, 0.6f, 0.25f), 0.3f, 1e-6);
}

TEST(CompositeLayers, PlainLayersReplaceWhereTheyLand) {
  std::vector<float> table = Filled(0.5f);
  const WtLayer faint = [] {
    WtLayer layer = Layer(Filled(-1));
    layer.opacity = 0.0005f;
    return layer;
  }();
  CompositeLayers(table, std::span(&faint, 1), 0, 1);
  EXPECT_EQ(table, Filled(0.5f));

  // Scale 0.25: only the central quarter of either axis shows the layer.
  WtLayer small = Layer(Filled(-1));
  small.transform.scale = 0.25f;
  CompositeLayers(table, std::span(&small, 1), 0, 1);
  EXPECT_EQ(At(table, 128, 1024), -1);
  EXPECT_EQ(At(table, 0, 0), 0.5f);
  EXPECT_EQ(At(table, 128, 600), 0.5f);  // 600 / 2047 - 0.5 = -0.207: u = 0.5 - 0.83 < 0
  EXPECT_EQ(At(table, 128, 800), -1);    // -0.109 x 4 + 0.5 = 0.06
  EXPECT_EQ(At(table, 90, 1024), 0.5f);  // 90 / 255 - 0.5 = -0.147: v < 0
}

TEST(CompositeLayers, TransformsMapAsWorkedOut) {
  // Scale 4: the middle quarter stretched over the whole table. Destination frame 0 reads source frame
  // trunc((-0.5 / 4 + 0.5) x 255 + 0.5) = 96; sample 2047 reads trunc((0.5 / 4 + 0.5) x 2047 + 0.5) = 1279.
  std::vector<float> table = Filled(0);
  WtLayer zoom = Layer(Positions());
  zoom.transform.scale = 4;
  CompositeLayers(table, std::span(&zoom, 1), 0, 1);
  EXPECT_FLOAT_EQ(At(table, 0, 2047), 96 + 1279 / 4096.0f);

  // Rotate 90: frame k, sample l reads frame trunc(255 x (1 - l / 2047) + 0.5), sample trunc(2047 x k / 255 + 0.5).
  const struct { int k, l; } points[] = {{0, 0}, {100, 500}, {200, 1500}, {37, 1900}};
  WtLayer turned = Layer(Positions());
  turned.transform.rotate = 90;
  std::vector<float> rotated = Filled(0);
  CompositeLayers(rotated, std::span(&turned, 1), 0, 1);
  for (const auto& p : points) {
    const int frame = static_cast<int>(255 * (1 - p.l / 2047.0) + 0.5);
    const int sample = static_cast<int>(2047 * p.k / 255.0 + 0.5);
    EXPECT_NEAR(At(rotated, p.k, p.l), frame + sample / 4096.0f, 1.5 / 4096) << p.k << " " << p.l;
  }
}

TEST(CompositeLayers, MaskCarrierGainAndRange) {
  std::vector<float> table = Filled(0.25f);
  WtLayer masked = Layer(Filled(1));
  masked.mask.assign(kWtFrames, 0);
  CompositeLayers(table, std::span(&masked, 1), 0, 1);
  EXPECT_EQ(table, Filled(0.25f));
  masked.mask[7] = 1;
  CompositeLayers(table, std::span(&masked, 1), 0, 1);
  EXPECT_EQ(At(table, 7, 99), 1);
  EXPECT_EQ(At(table, 8, 99), 0.25f);

  // A saw carrier taken at the destination sample, times the gain: sample 1536 of a saw is 0.5.
  std::vector<float> carried = Filled(0);
  WtLayer saw = Layer(Filled(0.8f), 0.5f);
  saw.carrier = 1;
  CompositeLayers(carried, std::span(&saw, 1), 0, 1);
  EXPECT_NEAR(At(carried, 3, 1536), 0.8f * 0.5f * 0.5f, 1e-6);

  // Multiply uses the raw value: 0.5 x 0.8 whatever the gain.
  std::vector<float> multiplied = Filled(0.5f);
  WtLayer product = Layer(Filled(0.8f), 0.5f);
  product.blend = LayerBlend::Multiply;
  CompositeLayers(multiplied, std::span(&product, 1), 0, 1);
  EXPECT_NEAR(At(multiplied, 10, 10), 0.4f, 1e-6);

  // Layers past the end of the range and of the stack are left out.
  const WtLayer stack[] = {Layer(Filled(0.1f)), Layer(Filled(0.2f))};
  std::vector<float> first = Filled(0);
  CompositeLayers(first, stack, 0, 1);
  EXPECT_EQ(At(first, 0, 0), 0.1f);
  CompositeLayers(first, stack, 0, 9);
  EXPECT_EQ(At(first, 0, 0), 0.2f);
}

TEST(SmoothFrameSeam, EndsMeetAtTheirMeanAndTheMiddleStays) {
  std::vector<float> frame(kWtFrameSize, 0.0f);
  frame[0] = 1;
  frame[2047] = -1;
  frame[1000] = 0.3f;
  SmoothFrameSeam(frame);
  EXPECT_NEAR(frame[0], 0, 1e-6);
  EXPECT_NEAR(frame[2047], 0, 1e-6);
  EXPECT_EQ(frame[1000], 0.3f);
  EXPECT_EQ(frame[102], 0);
  EXPECT_EQ(frame[1945], 0);
  // A seam below 0.000001 is left alone.
  std::vector<float> closed(kWtFrameSize, 0.5f);
  closed[2047] = 0.5f + 1e-7f;
  const std::vector<float> before = closed;
  SmoothFrameSeam(closed);
  EXPECT_EQ(closed, before);
}

TEST(LayerFrameMask, FollowsTheTransform) {
  std::vector<std::uint8_t> scope(kWtFrames, 0);
  for (int f = 10; f <= 20; ++f) scope[f] = 1;
  const std::vector<std::uint8_t> plain = BuildLayerFrameMask({}, scope);
  for (int f = 0; f < kWtFrames; ++f) EXPECT_EQ(plain[f], f >= 10 && f <= 20 ? 1 : 0) << f;
  // Moved up by half the table, table frames 10..20 read layer frames from 10 - 127.5 down: nothing lands.
  const std::vector<std::uint8_t> moved = BuildLayerFrameMask({.offsetY = 0.5f}, scope);
  EXPECT_TRUE(std::ranges::none_of(moved, [](std::uint8_t x) { return x != 0; }));
}

TEST(LayerNames, KindShapeAndBlendNames) {
  WtLayerSettings layer;
  layer.kind = LayerKind::Shape;
  layer.nameShape = 1;
  EXPECT_EQ(LayerDisplayName(layer), "Saw");
  layer.nameShape = -1;
  layer.carrier = 3;
  EXPECT_EQ(LayerDisplayName(layer), "Triangle");
  layer.name = "Mine";
  EXPECT_EQ(LayerDisplayName(layer), "Mine");
  EXPECT_EQ(LayerKindName(static_cast<LayerKind>(9), 0), "Layer");
  EXPECT_EQ(LayerBlendName(LayerBlend::Difference), "Difference");
  EXPECT_EQ(LayerBlendShortName(LayerBlend::Normal), "");
  EXPECT_EQ(LayerBlendShortName(LayerBlend::Subtract), "Sub");
  EXPECT_EQ(LayerBlendName(static_cast<LayerBlend>(-3)), "Normal");
}

}  // namespace

namespace {

TEST(BandLimitedShape, RepeatsKeepTheShapeBelowNyquist) {
  // The saw repeated 3 times: harmonics 3, 6, ... up to 3 x 341 = 1023, rising like the saw itself.
  const std::vector<float> saw = BandLimitedShape(1, 3);
  ASSERT_EQ(saw.size(), 2048u);
  EXPECT_LT(saw[100], saw[600]);  // rising within the first third
  EXPECT_NEAR(saw[0], 0, 1e-3);
  // Multiplier 1 of the sine is the sine.
  EXPECT_NEAR(BandLimitedShape(0, 1)[512], 1, 1e-6);
  // The square starts high.
  EXPECT_GT(ShapeHarmonicTable(3, 5)[100], 0.8f);
}

}  // namespace
