/*
 * Turns a unison voice's number into repeatable pseudo-random settings and applies them to its
 * audio. `Start` clears the filter states and derives the settings. `Vary` then runs both channels
 * through the same all-pass and tone coefficients, each with its own state, while `Drift` moves a
 * slow sine on by the frames it is given.
 */
#include "engine/sampler/voice/ensemble_variation.h"

#include <algorithm>
#include <cstdint>

namespace kvnode {
namespace {

constexpr float kLongestRightDelay = 110;
constexpr float kMaxDispersion = 0.28f;
constexpr std::array kToneHz{200, 500, 1000, 2000, 5000, 8000};
constexpr float kMaxToneDb = 2;

/// In 0..1.
float Scatter(std::uint32_t x) {
  x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
  return static_cast<float>((x ^ (x >> 13)) & 0xFFFF) / 65535;
}

}  // namespace

void EnsembleVariation::Start(int unisonIndex, float sampleRate) {
  *this = {};
  // The first voice keeps the defaults, with `on_` false, so its audio and pitch stay unchanged.
  if (unisonIndex < 1) return;
  on_ = true;
  const auto player = static_cast<std::uint32_t>(unisonIndex);
  rightDelay_ = static_cast<int>(kLongestRightDelay * Scatter(0x17156075u - player * 0x7E50EB3Fu));
  for (std::uint32_t i = 0; i < kAllPasses; ++i)
    dispersion_[i] = (2 * Scatter(player * 0x6BE302D5u + i * 0x3564D607u) - 1) * kMaxDispersion;

  // `Scatter` can return exactly 1, which gives band 6 where the last is 5; `std::min` below
  // brings it back.
  const auto band = static_cast<std::size_t>(kToneHz.size() * Scatter(0x538453D7u - player * 0x3E83CE5Bu));
  const float toneDb = (2 * Scatter(0xBE1E0823u - player * 0x1E9D3FE9u) - 1) * kMaxToneDb;
  tone_ = DesignBiquad(BiquadType::Peak, sampleRate, kToneHz[std::min(band, kToneHz.size() - 1)], 1, toneDb);

  driftPhase_ = Scatter(0x935170BBu - player * 0x099CBA6Du);
  driftStep_ = (0.06f + 0.16f * Scatter(0xCC623A9Bu - player * 0x3F4F5ACBu)) / sampleRate;
  driftCents_ = 1.2f + 1.6f * Scatter(player * 0x007DC219u + 0xEC48C90Du);
}

float EnsembleVariation::Drift(int frames) {
  driftPhase_ += driftStep_ * frames;
  driftPhase_ -= std::floor(driftPhase_);
  return driftCents_ * std::sin(kTwoPi * static_cast<float>(driftPhase_));
}

void EnsembleVariation::Vary(StereoSpan audio) {
  for (int i = 0; i < audio.frames; ++i) {
    for (int side = 0; side < 2; ++side) {
      Channel& channel = channels_[side];
      float x = audio.Channel(side)[i];
      for (int stage = 0; stage < kAllPasses; ++stage) {
        AllPass& allPass = channel.allPasses[stage];
        // The braces are evaluated before the assignment, so both `last` values are still those of
        // the previous sample.
        allPass = {x, allPass.lastInput + dispersion_[stage] * (allPass.lastOutput - x)};
        x = allPass.lastOutput;
      }
      audio.Channel(side)[i] = channel.tone.Process(tone_, x);
    }
  }
}

}  // namespace kvnode
