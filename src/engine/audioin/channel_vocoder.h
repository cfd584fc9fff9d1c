#pragma once

#include "dsp/biquad.h"
#include "dsp/float8.h"
#include "engine/audioin/input_mode.h"
#include "engine/audioin/vocoder_bands.h"

namespace kvnode {

/// Imposes the 24 band envelopes of the input on the synthesizer or, reversed, the other way round. Noise stands in
/// for the carrier in the sibilant bands, and everywhere while the carrier is silent.
class ChannelVocoder final : public InputMode {
 public:
  void Prepare(double sampleRate) override;
  void Reset() override { fresh_ = true; }
  void Process(const InputBlock& block) override;

 private:
  static constexpr int kGroups = kVocoderBands / kLanes;

  /// One-pole coefficients.
  struct Rates {
    float fast = 1, medium = 1, slow = 1;
    float bandAttack = 1, bandRelease = 1;
    float carrierPower = 1, carrierPeak = 1;
  };
  struct BandGroup {
    VocoderBandFilters::State modulator, left, right;
    BiquadState<Float8> smoother;
    Float8 envelope{}, carrierPower{}, gain{};
  };
  struct Memory {
    std::array<BandGroup, kGroups> groups;
    float correlation = 0, modulatorPower = 0, polarity = 1, smoothedPolarity = 1, modulatorEnvelope = 0;
    float carrierPower = 0, carrierPeak = 0;
    float referencePeak = 0, outputPeak = 0, limiterGain = 1;
    unsigned sampleCount = 0;
    std::uint32_t noise = 625341585;
  };
  struct Frame {
    float left, right;
  };

  void Vocode(const VocoderSettings& settings, StereoSpan modulator, StereoSpan carrier);
  void UpdateRates(const VocoderSettings& settings);
  float MonoModulator(float left, float right);
  float MakeUpGain(float modulator);
  /// Returns how much of the carrier is missing, 0..1.
  float FollowCarrier(Frame carrier);
  Frame RunBands(float modulator, Frame carrier, float sibilance, float fill, bool stereo);
  float LimiterGain(Frame carrier, Frame vocoded);

  double sampleRate_ = 48000;
  std::array<VocoderBandFilters, kGroups> filters_;
  std::array<Float8, kGroups> sibilanceThreshold_{};
  BiquadCoefficients smoothing_;
  Rates rates_;
  Memory memory_;
  float mix_ = 1, sibilance_ = 0.5f;
  bool fresh_ = true, bypassed_ = false, carrierIdle_ = false;
};

}  // namespace kvnode
