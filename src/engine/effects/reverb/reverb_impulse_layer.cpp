/*
 * Turns the reverb's input into the sound of a recorded room, in place, and leaves its level to
 * the caller through the returned gain. Process fades the input by the freeze, aligns it, then
 * convolves it. Without a current impulse the mix glides to 0 over the leaving one.
 */
#include "engine/effects/reverb/reverb_impulse_layer.h"

#include "engine/effects/reverb/reverb_voicing.h"

namespace kvnode {
namespace {

constexpr double kMixSeconds = 0.005;

}  // namespace

void ReverbImpulseLayer::Prepare(double sampleRate) {
  convolver_.Prepare(sampleRate);
  // At twice the reference rate this is two blocks, so the alignment adds one; at or below that
  // rate it adds none.
  const auto latency = static_cast<int>(std::lrint(kConvolverBlock * sampleRate / kReverbReferenceRate));
  alignmentFrames_ = std::max(latency - kConvolverBlock, 0);
  alignment_.Prepare(sampleRate, alignmentFrames_);
  mix_.Prepare(sampleRate, kMixSeconds);
}

void ReverbImpulseLayer::Start(float mix, FxStart start) {
  convolver_.Reset();
  alignment_.Reset(alignmentFrames_);
  mix_.Start(mix, start);
}

// The layer brings in only what the room adds, never the dry input: the reverb's output has that already.
ChunkRamp ReverbImpulseLayer::Process(const ImpulseSpectrum* impulse, const ImpulseSpectrum* leaving, float mix,
                                      const ChunkRamp& freeze, StereoSpan audio) {
  const ImpulseSpectrum* room = impulse ? impulse : leaving;
  // With neither impulse there is nothing to fade, so the mix drops at once.
  if (!room) mix_.Start(0, FxStart::Instant);
  const ChunkRamp gain = mix_.Next(impulse ? mix : 0, audio.frames);
  if (room) {
    ApplyGain(audio, [&](int i) { return 1 - freeze(i); });
    alignment_.Process(audio, alignmentFrames_);
  }
  const bool sounds = !gain.IsAlways(0);
  convolver_.Process(room, sounds ? 1 : 0, audio);
  if (!sounds) audio.Clear();
  return gain;
}

}  // namespace kvnode
