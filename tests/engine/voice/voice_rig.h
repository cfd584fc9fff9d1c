#pragma once

#include <array>
#include <memory>

#include "engine/core/test_params.h"
#include "engine/voice/voice_loop.h"
#include "model/noise_sample.h"
#include "model/wavetable/wavetable_source.h"
#include "support/measure.h"

namespace test {

/// Left and right of each source row.
using VoiceChannels = std::array<Signal, 2 * kvnode::kVoiceSourceRows>;
inline constexpr int kNoiseLeft = 2 * kvnode::kNoiseSourceRow, kNoiseRight = kNoiseLeft + 1;

/// The gain of a voice whose envelope is fully open.
inline constexpr double kVoiceGain = 0.7;

/// Two groups of voices with plain settings: one unfiltered oscillator, and an envelope that opens and closes at once.
class VoiceRig {
 public:
  explicit VoiceRig(double sampleRate = kRate);

  /// Plays this sample as the only source.
  void PlaySample(Signal left, Signal right = {}, double sampleRate = kRate);
  /// Makes the noise row a constant 1, so that it shows the voice's gain.
  void ShowGain() { PlaySample(Signal(256, 1.0f)); }
  ModRoute& AddRoute(ModSourceId source, ModDestId destination, float amount);

  kvnode::PolyTestVoice& Voice(int index = 0) { return loop.Voices()[index]; }
  float Sum(int slot, int voice = 0);

  VoiceChannels Render(double seconds, int chunk = kvnode::kMaxVoiceChunk);
  /// The gain that `ShowGain` shows, as a share of that of a fully open voice.
  Signal Gain(double seconds, int channel = kNoiseLeft);
  double PitchOf(int osc = 0, double seconds = 0.2);

  /// The mapping moves `params.mappedRevision` whenever it rewrites the settings. Tests write them in place, so each
  /// chunk counts as rewritten, unless a test moves the revision itself.
  bool marksSettings = false;

 private:
  std::unique_ptr<kvnode::TestParams> ownedParams_ = std::make_unique<kvnode::TestParams>();
  OscillatorWavetables wavetables_;
  std::vector<std::unique_ptr<NoiseSampleBuf>> samples_;
  double sampleRate_;

 public:
  kvnode::TestParams& params = *ownedParams_;
  kvnode::VoiceLoop loop{2 * kvnode::kGroupLanes, params};
};

/// Renders chunk after chunk as helpers would, but leaves the first group of every fortieth chunk to its helper until
/// seven more chunks have begun: it falls late, sits those out and catches up on them by itself, long enough to find
/// its rest again and pass some of them by.
VoiceChannels RenderWithALateGroup(VoiceRig& rig, double seconds);

}  // namespace test
