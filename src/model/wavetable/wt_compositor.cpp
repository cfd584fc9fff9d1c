/*
 * Stacks the layers of a table and carries edits back into them. For each table point,
 * CompositeLayer finds the layer sample under it through InverseTransform, applies carrier and
 * gain, and blends the result over what the layers below left there. CarryEditToLayer uses the
 * same mapping to turn a change of the composed table into one of a single layer. Besides these
 * there are the basic waves, the smoothing of a frame's loop seam and the mask of layer frames
 * that a scope reaches.
 */
#include "model/wavetable/wt_compositor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSeamSteps = 101;
constexpr float kSeamFloor = 0.000001f;
constexpr float kScreenFloor = 0.000001f;
constexpr float kDegreesToRadians = 0.017453292f;

using CarrierRow = std::array<float, kWtFrameSize>;

// Blending is needed unless the layer plainly replaces what lies below.
bool IsPlainReplacement(const WtLayer& layer) {
  return layer.blend == LayerBlend::Normal && layer.opacity >= 1 && layer.gain == 1;
}

// Opacity and gain below this carry an edit as if they were this.
constexpr float kMinCarryFactor = 0.05f;

// Undoes a layer's shift, then its rotation and scale, about the centre of the table. The
// trigonometry and the division are done once here, because the call runs for every sample. It
// picks the nearest layer point and does not interpolate.
struct InverseTransform {
  explicit InverseTransform(const LayerTransform& t)
      : offsetX(t.offsetX),
        offsetY(t.offsetY),
        c(std::cos(t.rotate * kDegreesToRadians)),
        s(std::sin(t.rotate * kDegreesToRadians)),
        zoom(1 / std::max(t.scale, kMinLayerScale)) {}

  std::optional<LayerPoint> operator()(int frame, int sample) const {
    // Both axes are brought to -0.5..0.5 first, so a quarter turn lays the whole range of frames
    // along the whole of a cycle.
    const float dy = static_cast<float>(frame) / (kWtFrames - 1) - 0.5f - offsetY;
    const float dx = static_cast<float>(sample) / (kWtFrameSize - 1) - 0.5f - offsetX;
    const float u = (dx * c + dy * s) * zoom + 0.5f;
    // Written as a negation so that NaN is refused as well and never reaches the integer casts
    // below.
    if (!(u >= 0 && u <= 1)) return std::nullopt;
    const float v = (dy * c - dx * s) * zoom + 0.5f;
    if (!(v >= 0 && v <= 1)) return std::nullopt;
    return LayerPoint{std::clamp(static_cast<int>(v * (kWtFrames - 1) + 0.5f), 0, kWtFrames - 1),
                      std::clamp(static_cast<int>(u * (kWtFrameSize - 1) + 0.5f), 0, kWtFrameSize - 1)};
  }

  float offsetX, offsetY, c, s, zoom;
};

void CompositeLayer(std::span<float> destination, const WtLayer& layer, CarrierRow& row) {
  if (!layer.visible || layer.opacity <= kMinLayerOpacity || layer.table.size() != kWtTableSamples) return;
  const bool carrier = layer.carrier >= 0 && layer.carrier < kNoCarrier;
  if (carrier)
    for (int j = 0; j < kWtFrameSize; ++j) row[j] = BasicWaveSample(CarrierWaveType(layer.carrier), j);
  const bool plain = IsPlainReplacement(layer);
  // A mask of any other length counts as no mask.
  const bool masked = layer.mask.size() == kWtFrames;
  const InverseTransform map(layer.transform);
  for (int k = 0; k < kWtFrames; ++k) {
    float* out = destination.data() + std::size_t{kWtFrameSize} * k;
    for (int l = 0; l < kWtFrameSize; ++l) {
      const std::optional<LayerPoint> point = map(k, l);
      // The mask is looked up by the layer's frame, not the table's, so it moves with the
      // transform. Skipped points keep what the lower layers put there.
      if (!point || (masked && layer.mask[point->frame] == 0)) continue;
      const float sample = layer.table[std::size_t{kWtFrameSize} * point->frame + point->sample];
      // The carrier is read at the table's column, not the mapped one: the transform moves the
      // layer's samples while the carrier stays in place.
      const float raw = carrier ? row[l] * sample : sample;
      const float value = raw * layer.gain;
      // The plain path skips the clamp that ends BlendLayerSample, so samples beyond -1..1 pass
      // through.
      out[l] = plain ? value : BlendLayerSample(layer.blend, out[l], value, raw, layer.opacity);
    }
  }
}

}  // namespace

float BasicWaveSample(int type, int i) {
  const float x = static_cast<float>(i) / kWtFrameSize;
  switch (type) {
    case 0: return std::sin(2 * std::numbers::pi_v<float> * x);
    case 1: return 2 * x - 1;
    case 2: return x < 0.5f ? 4 * x - 1 : 3 - 4 * x;
    default: return x < 0.5f ? 1.0f : -1.0f;
  }
}

std::vector<float> BandLimitedShape(int type, int repeats) {
  // Harmonic j of the shape becomes harmonic j * m of the frame. With 3 repeats n is 341, and the
  // highest one is 1023.
  const int m = std::max(repeats, 1), n = 1023 / m;
  std::vector<double> sum(kWtFrameSize, 0.0);
  for (int j = 1; j <= n; ++j) {
    double c = 0;
    bool cosine = false;
    switch (type) {
      case 0: c = j == 1 ? 1 : 0; break;
      // The minus sign makes the saw rise from -1 as in BasicWaveSample; the triangle's negative
      // cosines likewise start it at its trough.
      case 1: c = -2 / (j * std::numbers::pi); break;
      case 2:
        c = j % 2 == 1 ? -8 / (j * j * std::numbers::pi * std::numbers::pi) : 0;
        cosine = true;
        break;
      default: c = j % 2 == 1 ? 4 / (j * std::numbers::pi) : 0; break;
    }
    if (c == 0) continue;
    if (type != 0) {
      // The factor falls from nearly 1 at the first harmonic to nearly 0 at the last, which damps
      // the ringing at jumps. The sine is left out, since its one harmonic would only lose level.
      const double s = j * std::numbers::pi / (n + 1);
      c *= std::sin(s) / s;
    }
    for (int k = 0; k < kWtFrameSize; ++k) {
      const double phase = 2 * std::numbers::pi * k * j * m / kWtFrameSize;
      sum[k] += c * (cosine ? std::cos(phase) : std::sin(phase));
    }
  }
  return {sum.begin(), sum.end()};
}

const std::vector<float>& ShapeHarmonicTable(int type, int repeats) {
  // The first call builds all 20 tables, and other threads that call meanwhile wait for it.
  static const auto tables = [] {
    std::array<std::array<std::vector<float>, 5>, 4> all;
    for (int t = 0; t < 4; ++t)
      for (int h = 1; h <= 5; ++h) all[t][h - 1] = BandLimitedShape(t, h);
    return all;
  }();
  return tables[std::clamp(type, 0, 3)][std::clamp(repeats, 1, 5) - 1];
}

int CarrierWaveType(int carrier) {
  // Carriers list square before triangle, the wave types the other way round, hence the swapped
  // last two entries.
  constexpr std::array<int, kNoCarrier> kTypes = {0, 1, 3, 2};
  return kTypes[std::clamp(carrier, 0, kNoCarrier - 1)];
}

void SmoothFrameSeam(std::span<float> frame) {
  if (frame.size() != kWtFrameSize) return;
  const float d = frame[0] - frame[kWtFrameSize - 1];
  if (std::abs(d) < kSeamFloor) return;
  // Each end moves by half the gap along a smoothstep, which is flat where it meets the untouched
  // middle. With a first sample of 0.6 and a last of 0.2, d is 0.4 and both ends arrive at 0.4.
  for (int c = 0; c <= kSeamSteps; ++c) {
    const float a = static_cast<float>(c) / kSeamSteps, b = static_cast<float>(kSeamSteps - c) / kSeamSteps;
    frame[kWtFrameSize - 1 - kSeamSteps + c] += (3 - 2 * a) * a * a * d / 2;
    frame[c] -= (3 - 2 * b) * b * b * d / 2;
  }
}

float BlendModeValue(LayerBlend mode, float a, float b, float r) {
  switch (mode) {
    case LayerBlend::Add: return a + b;
    case LayerBlend::Subtract: return a - b;
    case LayerBlend::Multiply: return a * r;
    // Maps the layer's -1..1 to a factor of 0..1, so a layer sample of 0 halves the base.
    case LayerBlend::Modulate: return a * (0.5f * r + 0.5f);
    case LayerBlend::Screen: {
      a = std::clamp(a, -1.0f, 1.0f);
      b = std::clamp(b, -1.0f, 1.0f);
      // For inputs within -1..1 the quotient stays there too: 0.5 and 0.5 give 1 / 1.25 = 0.8. The
      // denominator reaches 0 only where 1 meets -1, which the floor turns into 0.
      const float denominator = a * b + 1;
      return denominator > kScreenFloor ? (a + b) / denominator : 0;
    }
    case LayerBlend::Max: return std::max(a, b);
    case LayerBlend::Min: return std::min(a, b);
    case LayerBlend::Difference: return std::abs(a - b);
    default: return b;
  }
}

float BlendLayerSample(LayerBlend mode, float base, float value, float raw, float opacity) {
  const float m = mode == LayerBlend::Normal ? value : BlendModeValue(mode, base, value, raw);
  return std::clamp((1 - opacity) * base + opacity * m, -1.0f, 1.0f);
}

std::optional<LayerPoint> MapToLayer(const LayerTransform& transform, int frame, int sample) {
  return InverseTransform(transform)(frame, sample);
}

void CarryEditToLayer(WtLayer& layer, std::span<const float> before, std::span<const float> after,
                      std::span<const float> restore, int firstFrame, int lastFrame) {
  if (layer.table.size() != kWtTableSamples || before.size() != kWtTableSamples || after.size() != kWtTableSamples ||
      restore.size() != kWtTableSamples)
    return;
  const float opacity = std::max(kMinCarryFactor, layer.opacity), gain = std::max(kMinCarryFactor, layer.gain);
  // Undoes what compositing will do to the change: at opacity 0.5 and gain 1, a change of 0.1
  // moves the layer by 0.2. The lower bound on both factors keeps the divisor from reaching 0.
  const float k = (layer.blend == LayerBlend::Subtract ? -1.0f : 1.0f) / (opacity * gain);
  const float limit = 1 / (gain * opacity);
  const bool masked = layer.mask.size() == kWtFrames;
  const InverseTransform map(layer.transform);
  for (int f = std::max(firstFrame, 0); f <= std::min(lastFrame, kWtFrames - 1); ++f)
    for (int i = 0; i < kWtFrameSize; ++i) {
      const std::size_t at = std::size_t{kWtFrameSize} * f + i;
      const float delta = after[at] - before[at];
      if (delta == 0) continue;
      const std::optional<LayerPoint> point = map(f, i);
      if (!point || (masked && layer.mask[point->frame] == 0)) continue;
      const std::size_t to = std::size_t{kWtFrameSize} * point->frame + point->sample;
      // Starts from `restore` and not from the current sample, so repeated calls within one edit
      // do not add up. Where several changed table points share a layer sample, the last one
      // visited decides.
      layer.table[to] = std::clamp(delta * k + restore[to], -limit, limit);
    }
}

int RotatedSampleIndex(int sample, int frame, float offsetX, float scale, float rotateDegrees) {
  const float r = rotateDegrees * kDegreesToRadians;
  const float x = static_cast<float>(sample) / (kWtFrameSize - 1) - 0.5f;
  const float y = static_cast<float>(frame) / (kWtFrames - 1) - 0.5f;
  // Turns, scales and then shifts, the reverse of InverseTransform, for the sample axis only.
  // Without rotation and at scale 1, an offset of 0.25 takes sample 0 to 511.75, rounded to 512.
  const float position = (x * std::cos(r) - y * std::sin(r)) * std::max(scale, kMinLayerScale) + 0.5f + offsetX;
  return std::clamp(static_cast<int>(position * (kWtFrameSize - 1) + 0.5f), 0, kWtFrameSize - 1);
}

void CompositeLayers(std::span<float> destination, std::span<const WtLayer> layers, int first, int end) {
  if (destination.size() != kWtTableSamples) return;
  CarrierRow row{};
  end = std::min(end, static_cast<int>(layers.size()));
  for (int index = std::max(first, 0); index < end; ++index) CompositeLayer(destination, layers[index], row);
}

std::vector<std::uint8_t> BuildLayerFrameMask(const LayerTransform& transform,
                                              std::span<const std::uint8_t> tableScope) {
  std::vector<std::uint8_t> mask(kWtFrames, 0);
  const InverseTransform map(transform);
  for (int frame = 0; frame < kWtFrames && frame < static_cast<int>(tableScope.size()); ++frame) {
    if (tableScope[frame] == 0) continue;
    // Every sample has to be tried, because under a rotation a single table frame crosses many
    // layer frames.
    for (int sample = 0; sample < kWtFrameSize; ++sample)
      if (const std::optional<LayerPoint> point = map(frame, sample)) mask[point->frame] = 1;
  }
  return mask;
}
