#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>

#include "model/wavetable/wt_compositor.h"

void WtEditSession::ApplyTableWithCarrier(std::span<const float> source, bool add, int carrier, float strength,
                                          bool autoSeam) {
  if (source.size() != kWtTableSamples) return;
  const float amount = std::max(0.05f, strength);
  EditTableOrLayer(false, [&](std::span<float> table, const FrameScope& scope, float gain) {
    const float level = kTargetPeak / gain;
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope.Contains(f)) continue;
      for (int i = 0; i < kWtFrameSize; ++i) {
        const float row = carrier >= 0 && carrier < kNoCarrier ? BasicWaveSample(CarrierWaveType(carrier), i) : 1;
        const std::size_t at = std::size_t{kWtFrameSize} * f + i;
        const float v = row * source[at] * level * amount;
        table[at] = std::clamp(add ? table[at] + v : (1 - amount) * table[at] + v, -1.0f, 1.0f);
      }
      if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
    }
  });
}

void WtEditSession::ApplyShapeToTable(bool add, int waveType, int repeat, float strength, bool autoSeam) {
  const float amount = std::max(0.05f, strength);
  const int h = std::max(repeat, 1);
  std::vector<float> shape(kWtFrameSize);
  // A repeat that does not divide the cycle would jump at its seam: those shapes are built from their harmonics.
  const bool bandLimited = waveType != 0 && kWtFrameSize % h != 0;
  for (int j = 0; j < kWtFrameSize; ++j)
    shape[j] = bandLimited ? ShapeHarmonicTable(waveType, h)[j] : BasicWaveSample(waveType, (j * h) % kWtFrameSize);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope.Contains(f)) continue;
      for (int j = 0; j < kWtFrameSize; ++j) {
        float& x = table[std::size_t{kWtFrameSize} * f + j];
        const float v = shape[j] * 0.9f * amount;
        x = std::clamp(add ? x + v : (1 - amount) * x + v, -1.0f, 1.0f);
      }
      if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
    }
  });
}

void WtEditSession::CrossfadeTable(std::span<const float> source, float strength) {
  if (source.size() != kWtTableSamples) return;
  const float amount = std::max(0.05f, strength);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    for (int f = 0; f < kWtFrames; ++f)
      if (scope.Contains(f))
        for (int i = 0; i < kWtFrameSize; ++i) {
          const std::size_t at = std::size_t{kWtFrameSize} * f + i;
          table[at] = std::clamp(amount * source[at] + (1 - amount) * table[at], -1.0f, 1.0f);
        }
  });
}

void WtEditSession::ApplyRgbImage(std::span<const float> red, std::span<const float> green, std::span<const float> blue,
                                  int carrier, float strength, bool autoSeam) {
  if (red.size() != kWtTableSamples || green.size() != kWtTableSamples || blue.size() != kWtTableSamples) return;
  const float amount = std::max(0.05f, strength);
  const bool carried = carrier >= 0 && carrier < kNoCarrier;
  const int type = CarrierWaveType(carrier);
  EditTableOrLayer(false, [&](std::span<float> table, const FrameScope& scope, float gain) {
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope.Contains(f)) continue;
      for (int k = 0; k < kWtFrameSize; ++k) {
        const std::size_t at = std::size_t{kWtFrameSize} * f + k;
        float o = 0;
        if (!carried) {
          o = (red[at] + green[at] + blue[at]) * kTargetPeak / 3;
        } else {
          const float t = BasicWaveSample(type, k), u = BasicWaveSample(type, (2 * k) % kWtFrameSize);
          const float v = type == 0 ? BasicWaveSample(0, (3 * k) % kWtFrameSize) : ShapeHarmonicTable(type, 3)[k];
          o = (t * red[at] + u * green[at] + v * blue[at]) * 0.5f;
        }
        o /= gain;
        table[at] = std::clamp(amount * o + (1 - amount) * table[at], -1.0f, 1.0f);
      }
      if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
    }
  });
}

void WtEditSession::BlendCycle(std::span<const float> cycle, float strength) {
  if (cycle.size() != kWtFrameSize) return;
  const float amount = std::max(0.05f, strength);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    for (int f = 0; f < kWtFrames; ++f)
      if (scope.Contains(f))
        for (int i = 0; i < kWtFrameSize; ++i) {
          float& x = table[std::size_t{kWtFrameSize} * f + i];
          x = std::clamp(cycle[i] * amount + (1 - amount) * x, -1.0f, 1.0f);
        }
  });
}
