/*
 * Mixes outside material into the edited table or layer: whole tables, basic shapes, colour images
 * and single cycles. Each method checks its input, raises the strength to the least amount and
 * hands a lambda to EditTableOrLayer, which supplies the samples, the frame scope and a gain.
 * Inside it a common loop visits the samples in scope, and the lambda mixes old and new values and
 * clamps the result to -1..1.
 */
#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>

#include "model/wavetable/wt_compositor.h"

namespace {

// However low the brush strength, a blend moves the table at least this far.
constexpr float kMinBlendAmount = 0.05f;

// A strength of 0 still gives 0.05, and 0.5 stays 0.5. There is no upper limit here, so above 1
// the factor 1 - amount turns negative.
float BlendAmount(float strength) { return std::max(kMinBlendAmount, strength); }

// Calls `blend(at, sample)` for every sample of the frames in scope, `at` its place in the table and `sample` its place
// in the frame; with `autoSeam` each frame's seam is smoothed after.
template <class Blend>
void BlendFramesInScope(std::span<float> table, const FrameScope& scope, bool autoSeam, const Blend& blend) {
  // Frame 2, sample 5 has the table place 2 * 2048 + 5 = 4101. The seam is smoothed only once the
  // whole frame has been blended, as later writes would undo it.
  for (int f = 0; f < kWtFrames; ++f) {
    if (!scope.Contains(f)) continue;
    for (int i = 0; i < kWtFrameSize; ++i) blend(std::size_t{kWtFrameSize} * f + i, i);
    if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
  }
}

}  // namespace

void WtEditSession::ApplyTableWithCarrier(std::span<const float> source, bool add, int carrier, float strength,
                                          bool autoSeam) {
  // The source is indexed by table place, so a source of any other size is ignored before an edit
  // begins.
  if (source.size() != kWtTableSamples) return;
  const float amount = BlendAmount(strength);
  EditTableOrLayer(false, [&](std::span<float> table, const FrameScope& scope, float gain) {
    // Dividing by the gain makes up for it in advance: a gain of 0.5 doubles the level. What then
    // exceeds the range is cut by the clamp.
    const float level = kTargetPeak / gain;
    BlendFramesInScope(table, scope, autoSeam, [&](std::size_t at, int i) {
      // A carrier outside 0..kNoCarrier - 1 multiplies by 1, so the source goes in as it is.
      const float row = carrier >= 0 && carrier < kNoCarrier ? BasicWaveSample(CarrierWaveType(carrier), i) : 1;
      const float v = row * source[at] * level * amount;
      // Adding keeps the old sample whole: 0.8 with v = 0.5 makes 1.3, clamped to 1. Otherwise the
      // old sample fades: with amount 0.25, 0.8 becomes 0.6 + v. The amount is already part of v.
      table[at] = std::clamp(add ? table[at] + v : (1 - amount) * table[at] + v, -1.0f, 1.0f);
    });
  });
}

void WtEditSession::ApplyShapeToTable(bool add, int waveType, int repeat, float strength, bool autoSeam) {
  const float amount = BlendAmount(strength);
  // Zero or less counts as one repeat, which also keeps the remainder below from dividing by zero.
  const int h = std::max(repeat, 1);
  std::vector<float> shape(kWtFrameSize);
  // A repeat that does not divide the cycle would jump at its seam: those shapes are built from their harmonics.
  const bool bandLimited = waveType != 0 && kWtFrameSize % h != 0;
  // With repeat 4, sample 600 reads 2400 % 2048 = 352 of the basic wave. Repeat 3 leaves a
  // remainder of 2, so any type but 0 takes the harmonic table instead.
  for (int j = 0; j < kWtFrameSize; ++j)
    shape[j] = bandLimited ? ShapeHarmonicTable(waveType, h)[j] : BasicWaveSample(waveType, (j * h) % kWtFrameSize);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    BlendFramesInScope(table, scope, autoSeam, [&](std::size_t at, int j) {
      const float v = shape[j] * 0.9f * amount;
      table[at] = std::clamp(add ? table[at] + v : (1 - amount) * table[at] + v, -1.0f, 1.0f);
    });
  });
}

void WtEditSession::CrossfadeTable(std::span<const float> source, float strength) {
  if (source.size() != kWtTableSamples) return;
  const float amount = BlendAmount(strength);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    BlendFramesInScope(table, scope, false, [&](std::size_t at, int) {
      table[at] = std::clamp(amount * source[at] + (1 - amount) * table[at], -1.0f, 1.0f);
    });
  });
}

void WtEditSession::ApplyRgbImage(std::span<const float> red, std::span<const float> green, std::span<const float> blue,
                                  int carrier, float strength, bool autoSeam) {
  if (red.size() != kWtTableSamples || green.size() != kWtTableSamples || blue.size() != kWtTableSamples) return;
  const float amount = BlendAmount(strength);
  // The wave type is used only when this holds.
  const bool carried = carrier >= 0 && carrier < kNoCarrier;
  const int type = CarrierWaveType(carrier);
  EditTableOrLayer(false, [&](std::span<float> table, const FrameScope& scope, float gain) {
    BlendFramesInScope(table, scope, autoSeam, [&](std::size_t at, int k) {
      float o = 0;
      if (!carried) {
        // The mean of the three channels, scaled: three values of 1 give kTargetPeak.
        o = (red[at] + green[at] + blue[at]) * kTargetPeak / 3;
      } else {
        // Red scales the wave at its own rate, green at twice and blue at three times that rate.
        // For green, k = 1500 reads 3000 % 2048 = 952.
        const float t = BasicWaveSample(type, k), u = BasicWaveSample(type, (2 * k) % kWtFrameSize);
        const float v = type == 0 ? BasicWaveSample(0, (3 * k) % kWtFrameSize) : ShapeHarmonicTable(type, 3)[k];
        o = (t * red[at] + u * green[at] + v * blue[at]) * 0.5f;
      }
      o /= gain;
      table[at] = std::clamp(amount * o + (1 - amount) * table[at], -1.0f, 1.0f);
    });
  });
}

void WtEditSession::BlendCycle(std::span<const float> cycle, float strength) {
  // The cycle is one frame long and is read by the place in the frame, so every frame in scope
  // gets the same cycle.
  if (cycle.size() != kWtFrameSize) return;
  const float amount = BlendAmount(strength);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    BlendFramesInScope(table, scope, false, [&](std::size_t at, int i) {
      table[at] = std::clamp(cycle[i] * amount + (1 - amount) * table[at], -1.0f, 1.0f);
    });
  });
}
