#pragma once

#include <cstdint>
#include <span>

#include "model/wavetable/wt_table_tools.h"

enum class BrushMode : std::int32_t { Raise, Lower, Smooth, Flatten, Erase, Noise };
inline constexpr int kBrushModes = 6;

struct BrushSettings {
  BrushMode mode = BrushMode::Raise;
  float size = 0.35f;      ///< "Brush Radius" 0..1.
  float strength = 0.55f;  ///< "Brush Strength" 0..1.
  bool invert = false;     ///< Shift: Raise lowers, Lower raises, Noise is gentler.
};

/// One dab of the sculpting brush centred on frame `frame`, sample `sample` of a whole table: a Gaussian spot that
/// reaches 2.5 radii along either axis. Frames out of scope are left alone unless `ignoreScope`. Results are clamped
/// to -1..1. `noiseSeed` is the Noise brush's generator, which the dab advances.
void BrushDab(std::span<float> table, const FrameScope& scope, int frame, int sample, const BrushSettings& brush,
              std::uint32_t& noiseSeed, bool ignoreScope = false);

/// The frames and samples that one radius of the brush spans.
float BrushFrameRadius(float size);
float BrushSampleRadius(float size);
