#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/wavetable/wt_layer.h"

/// The figures of the GENERATE page. Each fills a whole table with values 0..1: a frame is one scan line or ring
/// through a two-dimensional figure, and the frame moves the scan across it.
enum class WtGenerator : std::int32_t { Julia, Mandala, Spiral, FlowerOfLife, Mesh };
inline constexpr int kWtGenerators = 5;
inline constexpr int kGenParamsPerGenerator = 6;

enum class GenScan : std::int32_t { Polar, Direct };
enum class MandalaShape : std::int32_t { Star, Circle, Triangle, Square };

struct WtGeneratorSettings {
  WtGenerator generator = WtGenerator::Julia;
  /// Six values 0..1 per generator; slot = generator x 6 + k.
  std::array<float, kWtGenerators* kGenParamsPerGenerator> params = DefaultGenParams();
  MandalaShape mandalaShape = MandalaShape::Star;
  GenScan scan = GenScan::Polar;
  /// The scan position 0..1 of each frame.
  std::array<float, kWtFrames> framePositions = EvenFramePositions();

  float Param(int k) const { return params[static_cast<std::size_t>(static_cast<int>(generator) * 6 + k)]; }
  static std::array<float, kWtGenerators * kGenParamsPerGenerator> DefaultGenParams();
  static std::array<float, kWtFrames> EvenFramePositions();
};

/// Frame i at i / 255, or, with the range mode Inside and a range that is not empty, spread across the range.
std::array<float, kWtFrames> GenFramePositions(bool inside, int rangeStart, int rangeEnd);
/// How many of the six slots a generator uses: 6, or 2 for Spiral and Flower of Life.
int GenParamCount(WtGenerator generator);
/// The label of slot k, empty for an unused one.
std::string_view GenParamLabel(WtGenerator generator, int k);
std::string_view GeneratorName(WtGenerator generator);

/// A whole table of values 0..1 from the figures Julia, Mandala, Spiral and Flower of Life; the mesh is rendered by
/// `RenderMeshTable`. All zeros for the mesh here.
std::vector<float> GenerateWavetable(const WtGeneratorSettings& settings);

// The parts of the figures that their tests look at.
struct MandalaSegment {
  float x0, y0, x1, y1;
};
std::vector<MandalaSegment> MandalaFigure(const WtGeneratorSettings& settings);
/// The star step of a star of `count` corners: 1 for a plain polygon.
int MandalaStarStep(int count, float starSkip);
/// Circle centres and the extent of the Flower of Life.
struct FlowerFigure {
  std::vector<std::array<float, 2>> centres;
  float extent;
};
FlowerFigure FlowerOfLife(float variation, float detail);
