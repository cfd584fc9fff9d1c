#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "model/wavetable/wt_layer.h"

/// One cycle of a basic wave at sample i of 2048: type 0 sine, 1 saw, 2 triangle, any other square.
float BasicWaveSample(int type, int i);
/// One cycle of 2048 samples of a basic wave (type as `BasicWaveSample`) repeated `repeats` times, keeping only the
/// harmonics up to 1023 with Lanczos smoothing, so that a repeat that does not divide the cycle does not alias.
std::vector<float> BandLimitedShape(int type, int repeats);
/// `BandLimitedShape` for types 0..3 and repeats 1..5, built once for the process.
const std::vector<float>& ShapeHarmonicTable(int type, int repeats);
/// The basic wave type of a layer carrier 0..3 (sine, saw, square, triangle).
int CarrierWaveType(int carrier);

/// Hides the loop seam of one 2048-sample frame: both ends meet at the mean of the old first and last samples over
/// 102 samples each; the middle stays.
void SmoothFrameSeam(std::span<float> frame);

/// The blend of a layer value over a base value before opacity; `raw` is the value without the layer's gain.
float BlendModeValue(LayerBlend mode, float base, float value, float raw);
/// The blended result, clamped to -1..1.
float BlendLayerSample(LayerBlend mode, float base, float value, float raw, float opacity);

/// A point of a layer's own table.
struct LayerPoint {
  int frame, sample;
};
/// Where a table point (frame k, sample l) reads the layer, or nothing when it falls outside the layer.
std::optional<LayerPoint> MapToLayer(const LayerTransform& transform, int frame, int sample);

/// Carries an edit made on the composed table back into a layer: every sample of frames `firstFrame`..`lastFrame`
/// that differs between `before` and `after` (whole tables) moves the layer's sample under it, through the inverse
/// transform, from its value in `restore` (the layer's table before the edit) by the change, scaled by the layer's
/// opacity and gain (the other way for Subtract) and bounded by what the layer can reach. Masked-out frames stay.
void CarryEditToLayer(WtLayer& layer, std::span<const float> before, std::span<const float> after,
                      std::span<const float> restore, int firstFrame, int lastFrame);

/// The layer's table sample that lands on table sample `sample` of frame `frame`, by the forward transform; clamped.
int RotatedSampleIndex(int sample, int frame, float offsetX, float scale, float rotateDegrees);

/// Composites layers `first` .. `end` - 1 (bounded by the stack), bottom to top, onto `destination`, which must hold
/// `kWtTableSamples` samples or is left alone. Hidden, transparent and wrongly sized layers are skipped.
void CompositeLayers(std::span<float> destination, std::span<const WtLayer> layers, int first, int end);

/// 256 entries: 1 for each layer frame that a frame in `tableScope` reads through the layer's transform.
std::vector<std::uint8_t> BuildLayerFrameMask(const LayerTransform& transform,
                                              std::span<const std::uint8_t> tableScope);
