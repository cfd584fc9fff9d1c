#pragma once

#include <array>

#include "dsp/grain_window.h"
#include "dsp/one_pole.h"
#include "dsp/stereo_span.h"
#include "dsp/tap_ring.h"
#include "engine/effects/glide.h"
#include "model/grain_display.h"

namespace kvnode {

/// A grain of the granular effect as it begins.
struct PlannedGrain {
  double delay;  ///< How many samples before the moment of its start it begins to read.
  float speed;   ///< Negative for a reversed grain.
  float frames;
  float pan;  ///< -1..1
};

/// The sounding grains of the granular effect, eight at a time in lanes.
class GrainCloud {
 public:
  static constexpr int kMostGrains = 32;
  using Recording = TapRing<2>;

  /// What all grains share during one chunk.
  struct Voicing {
    GrainWindowType window;
    float texture;
    ChunkRamp monoShare;  ///< A grain that is to be placed in the panorama gives up its own width.
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void SetLowPass(float hz);
  bool HasRoom() const { return sounding_ != ~0u; }
  /// `now` is the place in the recording of the moment at which the grain starts. There must be room.
  void Add(const PlannedGrain& grain, const Recording& recording, int now);
  /// Adds the grains to the frames `from` up to `to` of a chunk.
  void Render(const Voicing& voicing, const Recording& recording, StereoSpan wet, int from, int to);
  void Show(const Recording& recording, GrainDisplay& display) const;

 private:
  /// y = b0 x + b1 x1 + pole y1
  struct LowPass {
    float hz = 0, b0 = 1, b1 = 0, pole = 0;
  };

  struct Side {
    OnePole<Float8> antiAlias[2];
    Float8 lastInput{}, lastOutput{};
    Float8 gain{};
  };

  struct Group {
    Int8 index{};
    Float8 fraction{}, speed{}, phase{}, phaseStep{}, antiAliasCoefficient{};
    std::array<Side, 2> sides;
  };

  unsigned RenderGroup(Group& group, unsigned sounding, const Voicing& voicing, const Recording& recording,
                       StereoSpan wet, int from, int to);
  Float8 Filtered(Side& side, Float8 x, Float8 antiAliasCoefficient) const;
  Float8 NextNoise();

  double sampleRate_ = 48000;
  std::array<Group, kMostGrains / kLanes> groups_;
  std::uint32_t sounding_ = 0;  ///< One bit a grain.
  LowPass lowPass_;
  Int8 noise_{};
};

}  // namespace kvnode
