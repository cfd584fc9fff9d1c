#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/scalar.h"
#include "engine/core/test_params.h"
#include "model/sampler/sampler_content.h"
#include "model/tuning.h"

namespace kvnode {

/// ln 1000: the sampler's times are those in which a level falls by 60 dB.
inline constexpr float kSixtyDbDecay = 6.9077554f;

/// A linear congruential generator: a render from a reset always makes the same choices.
struct SamplerRandom {
  std::uint32_t state = 0xDEADBEEF;

  std::uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  /// In 0..1, never 1.
  float NextUnit() { return static_cast<float>(Next() >> 8) * 0x1p-24f; }
  float NextBipolar() { return 2 * NextUnit() - 1; }
  /// In 0..count - 1.
  int NextIndex(int count) { return static_cast<int>(NextUnit() * static_cast<float>(count)) % count; }
};

/// The "Linear", "Soft" and "Hard" choices of the velocity and mod-wheel curves.
inline float ApplyResponseCurve(int choice, float x) {
  x = Clamp01(x);
  return choice == 1 ? Sqrt(x) : choice == 2 ? x * x : x;
}

/// What all parts of the sampler share. Audio thread.
struct SamplerContext {
  SamplerContext(const TestParams& sharedParams, SamplerContent& sharedContent)
      : params(sharedParams), content(sharedContent) {}

  const TestParams& params;
  const SamplerSettings& settings = params.sampler;
  const OrchestraSettings& orchestra = settings.orchestra;
  SamplerContent& content;

  float sampleRate = 44100;
  std::vector<float> stretchWindow;
  std::int64_t clock = 0;  ///< Samples.
  bool offline = false;    ///< The host waits for the render, so the render may wait for the disk.
  SamplerRandom random;
  std::array<std::uint8_t, kSamplerControllers> controllers = Instrument::StandardControllers();
  std::uint32_t controllersRevision = 0;  ///< Moves on with every write to `controllers`.
  NoteTable keyTuningCents{};
  int pushedRoot = -1;  ///< Stands in for the root key of the only zone, unless it is -1.

  const ZoneSet& Zones() const { return content.Current(); }
  int RootOf(const Zone& zone) const { return pushedRoot >= 0 ? pushedRoot : zone.rootKey; }
  float KeyTuning(int key) const { return key >= 0 && key < kTunedNotes ? keyTuningCents[key] : 0; }
  float ModWheelCurve() const { return ApplyResponseCurve(orchestra.modWheelCurve, params.performance.modWheel); }
  static bool IsController(int number) { return number >= 0 && number < kSamplerControllers; }

  /// Rounded; 0 for a time that is not positive.
  int Samples(float ms) const {
    constexpr float kMostSamples = 1e9f;
    return static_cast<int>(Clamp(ms * 0.001f * sampleRate, 0, kMostSamples) + 0.5f);
  }
  /// Of a one-pole that covers all but a thousandth of its way in that time.
  float DecayCoefficient(float ms) const { return -std::expm1(-kSixtyDbDecay / Max(ms * 0.001f * sampleRate, 1)); }
  /// The share of its way that a value with this time constant covers in a chunk.
  float ChunkCoefficient(float seconds, int frames) const {
    return -std::expm1(-static_cast<float>(frames) / Max(seconds * sampleRate, 1));
  }
};

}  // namespace kvnode
