#pragma once

#include <array>
#include <cstdint>

#include "dsp/float8.h"
#include "engine/voice/noise/noise_weather.h"

namespace kvnode {

/// The eleven synthetic noise types, with a random stream of its own in each lane. Their sound is the same at any
/// sample rate.
class NoiseColours {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, std::uint32_t groupSeed);

  // The thread that renders the group.
  void Reset();
  void Render(NoiseType type, Float8* out, int frames);

 private:
  static constexpr int kMaxPinkRows = 10;

  template <Float8 (NoiseColours::*kNext)()>
  void RenderWith(NoiseType type, float gain, Float8* out, int frames);

  Float8 Uniform();
  Float8 Browned(Float8 uniform);
  Float8 Resonate(Float8 input, float coefficient, float damping);

  Float8 White();
  Float8 NextPinkNoise();
  Float8 Brown();
  Float8 Blue();
  Float8 Violet();
  Float8 Wind();
  Float8 Ocean();
  Float8 Water();
  Float8 Rustle();
  Float8 Crackle();
  Float8 Leaves();

  std::uint32_t groupSeed_ = 0;
  float whiteGain_ = 1, differenceGain_ = 1;
  float brownDecay_ = 0, brownGain_ = 0;
  int pinkRowCount_ = 0;
  float pinkGain_ = 0;
  float waterTuning_ = 0, leavesTuning_ = 0;
  float oceanLowPass_ = 0, rustleLowPass_ = 0;
  float crackleDecay_ = 0, leafDecay_ = 0;
  int crackleChance_ = 0;  ///< In 65536.

  struct State {
    Int8 seeds{};
    std::array<Float8, kMaxPinkRows> pinkRows{};
    Float8 pinkSum{};
    std::uint32_t pinkCounter = 0;
    Float8 brown{}, lastPink{}, lastWhite{};
    Float8 resonatorPosition{}, resonatorSpeed{};
    Float8 lowPass{}, crackle{}, leafLevel{};
  } state_;
  NoiseWeather weather_;
};

}  // namespace kvnode
