#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/sampler/poly_sampler_layer.h"
#include "support/measure.h"

namespace test {

using namespace kvnode;

/// A zone at the tests' rate. With `SamplerRig`'s settings its root key plays it at its own level in each channel.
inline Zone ZoneOf(Signal left, Signal right = {}) {
  Zone zone;
  zone.sample = std::make_shared<const SampleBlock>(std::move(left), std::move(right));
  zone.sampleRate = kRate;
  return zone;
}

inline constexpr double kToneLevel = 0.2;

inline Zone ToneZone(double hz, double seconds = 2) {
  return ZoneOf(Sine(hz, static_cast<int>(seconds * kRate), kToneLevel));
}

/// A tone zone with some of its fields set.
template <class Change>
Zone ToneZoneWith(Change change, double hz = 1000) {
  Zone zone = ToneZone(hz);
  change(zone);
  return zone;
}

/// The sampler layer alone, with a plain envelope and no velocity.
struct SamplerRig {
  struct Output {
    Signal left, right;
  };

  explicit SamplerRig(std::vector<Zone> zones = {}) {
    settings.enabled = true;
    settings.level = std::sqrt(2.f);
    settings.velocitySensitivity = 0;
    settings.env.attackMs = 0.5f;
    settings.env.sustain = 1;
    layer->SetSampleRate(kRate);
    Instrument instrument;
    for (Zone& zone : zones) instrument.AddZone(std::move(zone));
    Install(std::move(instrument));
  }

  void Install(Instrument instrument) {
    content.InstallInstrument(std::move(instrument));
    Render(0);
  }

  /// Whole chunks, and at least one.
  Output Render(double seconds) {
    const int chunks = std::max(1, static_cast<int>(std::ceil(seconds * kRate / 64)));
    Output output{Signal(chunks * 64), Signal(chunks * 64)};
    for (int start = 0; start < chunks * 64; start += 64) {
      layer->TakeInputs();
      layer->BeginBlock();
      layer->Process({&output.left[start], &output.right[start], 64});
    }
    return output;
  }

  void On(int key, float velocity = 1, int channel = 1) { layer->NoteOn(key, velocity, channel); }
  void Off(int key, int channel = 1, float velocity = -1) { layer->NoteOff(key, channel, velocity); }
  Signal Play(int key, double seconds, float velocity = 1) {
    On(key, velocity);
    return Render(seconds).left;
  }

  /// The zones of the voices that still sound after this time, in rising order.
  std::vector<int> Sounding(double seconds = 0.1) {
    Render(seconds);
    std::vector<int> zones;
    for (const auto& voice : readouts.voices)
      if (voice.zone >= 0) zones.push_back(voice.zone);
    std::ranges::sort(zones);
    return zones;
  }
  /// The zones that a short note plays.
  std::vector<int> Strike(int key, float velocity = 1) {
    On(key, velocity);
    const std::vector<int> zones = Sounding(0.01);
    Off(key);
    Render(0.1);
    return zones;
  }

  std::unique_ptr<TestParams> params = std::make_unique<TestParams>();
  SamplerSettings& settings = params->sampler;
  OrchestraSettings& orchestra = settings.orchestra;
  SamplerContent content;
  ImpulseStore impulse;
  SamplerReadouts readouts;
  std::unique_ptr<PolySamplerLayer> layer = std::make_unique<PolySamplerLayer>(*params, content, impulse, readouts);
};

using Zones = std::vector<int>;

}  // namespace test
