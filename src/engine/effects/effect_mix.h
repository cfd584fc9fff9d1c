#pragma once

#include "dsp/fast_math.h"
#include "engine/effects/effect.h"
#include "engine/effects/glide.h"

namespace kvnode {

/// The time constants with which the effects' settings glide.
inline constexpr double kFxGlideSeconds = 0.05, kSlowerFxGlideSeconds = 0.052;

/// The two gains of a crossfade of constant power, for a share of 0..1.
inline float RisingPower(float share) { return SinCycles(0.25f * share); }
inline float FadingPower(float share) { return RisingPower(1 - share); }

/// Blends `wet` into `audio` at constant power.
inline void MixAtEqualPower(const ChunkRamp& mix, StereoSpan wet, StereoSpan audio) {
  const ChunkRamp wetGain = mix.Converted(RisingPower, audio.frames),
                  dryGain = mix.Converted(FadingPower, audio.frames);
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] = audio.left[i] * dryGain(i) + wet.left[i] * wetGain(i);
    audio.right[i] = audio.right[i] * dryGain(i) + wet.right[i] * wetGain(i);
  }
}

/// The dry/wet mix of an effect. It also tells when the effect has faded away.
class EffectMix {
 public:
  void Prepare(double sampleRate, double glideSeconds = kFxGlideSeconds) { mix_.Prepare(glideSeconds, sampleRate); }
  void Start(float mix, FxStart start) { mix_.JumpTo(start == FxStart::Instant ? Clamp01(mix) : 0); }
  ChunkRamp Next(float mix, int frames) { return Glide(mix_, Clamp01(mix), frames); }

  float Value() const { return mix_.Value(); }
  bool IsSounding() const { return mix_.Value() >= kSilentMix; }

 private:
  Smoothed mix_;
};

/// A record of settings that glide at one pace, each named by an entry of the enum `Name`, which ends in `Count`.
template <class Name>
class GlidingSettings {
 public:
  void Prepare(double sampleRate, double glideSeconds = kFxGlideSeconds) {
    for (Smoothed& value : values_) value.Prepare(glideSeconds, sampleRate);
  }
  /// The next targets are taken at once.
  void Reset() {
    for (Smoothed& value : values_) value.Reset();
  }
  void Reset(Name name) { values_[Index(name)].Reset(); }
  ChunkRamp Next(Name name, float target, int frames) { return Glide(values_[Index(name)], target, frames); }
  void JumpTo(Name name, float value) { values_[Index(name)].JumpTo(value); }

 private:
  static constexpr std::size_t Index(Name name) { return static_cast<std::size_t>(name); }

  std::array<Smoothed, Index(Name::Count)> values_;
};

}  // namespace kvnode
