#pragma once

#include "dsp/half_band.h"
#include "engine/voice/oscillator/change_fade.h"
#include "engine/voice/oscillator/oscillator_rates.h"

namespace kvnode {

/// In the order of the "Shape" parameters.
enum class ShaperType { Off, Clip, Fold, Crush, Fm };

/// The waveshaper of one oscillator, for all lanes. Audio thread.
class Waveshaper {
 public:
  void Reset();
  void ClearLane(int lane);
  /// 2, 4 or 8; anything else counts as 1. Cheap to repeat; a change is faded. True if it changes what is wanted.
  bool SetOversampling(int factor);

  /// With `atOnce`, nothing glides or fades.
  void Update(int type, float amount, float smoothing, bool atOnce);
  /// A note starts at its own amount instead of gliding there.
  void StartLane(int lane, float amountMod);
  /// While any oscillator's shaper is oversampled, the others take the same way round, to stay in phase with it.
  bool WantsOversampling() const;

  void BeginChunk(const OscillatorRates& rates, int frames, bool groupOversamples);
  /// Of what `Update` and `BeginChunk` set.
  void AddStateBits(StateBits& bits) const {
    type_.AddStateBits(bits);
    bits.Add(knobType_), bits.Add(setting_), bits.Add(amountCoefficient_), bits.Add(rateRatio_);
    bits.Add(stages_), bits.Add(wantedStages_), bits.Add(oversampled_.from), bits.Add(oversampled_.to);
    bits.Add(snapsOversampling_), bits.Add(clears_);
  }
  void Process(FrameSpan span, const LaneSignal& amountMod, SourceRun& run);

 private:
  static constexpr int kMostStages = 3;

  /// What the curve remembers of its signal.
  struct CurveMemory {
    Float8 lastInput{};
    Float8 lastOutput{}, olderOutput{};  // Of the curve itself, before the mix.
    Float8 held{};
  };
  struct Channel {
    /// The curve at the oscillator's rate, and at the top of the resamplers: while one fades into the other, both run.
    CurveMemory curve, topCurve;
    std::array<HalfBandUp<Float8>, kMostStages> up;
    std::array<HalfBandDown<Float8>, kMostStages> down;
  };

  /// What both channels share in one frame.
  struct Drive {
    Float8 mix, gain, makeup;
    Mask8 takesSample;
  };

  Drive NextDrive(Float8 amountMod, float progress);
  Float8 ProcessSample(Channel& channel, const Drive& drive, Float8 x, Float8 oversampledShare);
  Float8 Shape(CurveMemory& memory, const Drive& drive, Float8 x) const;
  Float8 Resample(Channel& channel, const Drive* drive, Float8 x, int stage = 0) const;
  void ClearResamplers();
  void RecoverFromOverflow(FrameSpan span, SourceRun& run);

  ChangeFade<ShaperType> type_;
  ShaperType knobType_ = ShaperType::Off;
  float setting_ = 0, amountCoefficient_ = 1, rateRatio_ = 1;
  Float8 amount_{}, samplesHeld_{};
  int stages_ = 0, wantedStages_ = 0;
  ChunkRamp<float> oversampled_;
  bool snapsOversampling_ = true;
  /// Counts the clearings of the resamplers, so that a chunk that clears them never looks like one at rest.
  std::uint32_t clears_ = 0;
  std::array<Channel, 2> channels_;
};

}  // namespace kvnode
