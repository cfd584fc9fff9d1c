/*
 * Multiplies both channels by gains read from one LFO, and runs the vibrato ahead of them from the
 * same phase. The LFO moves on sample by sample in Process, or in one step through Advance. Start
 * clears the glides and the vibrato but leaves the LFO phase alone; RestartModulation sets that
 * back.
 */
#include "engine/effects/modulation/tremolo.h"

namespace kvnode {
namespace {

constexpr float kSlowestHz = 0.01f, kFastestHz = 40;
constexpr double kShortestSwingSeconds = 0.0015;

float RateOf(const TremoloSettings& settings) { return Clamp(settings.rateHz, kSlowestHz, kFastestHz); }

}  // namespace

float TremoloGain(float value, float depth) { return Lerp(1.0f, RisingPower(Clamp01(value)), depth); }

void Tremolo::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  vibrato_.Prepare(sampleRate);
}

void Tremolo::RestartModulation() {
  // A default generator again, so that the random shape repeats the same sequence after a restart.
  random_ = {};
  lfo_.Restart(0, random_);
}

void Tremolo::Advance(const FxParams& params, const FxContext&, int count) {
  lfo_.Advance(RateOf(params.tremolo) / sampleRate_ * count, random_);
}

void Tremolo::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.tremolo.mix, start);
  gliding_.Reset();
  vibrato_.Reset();
  isFresh_ = true;
}

void Tremolo::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  const TremoloSettings& settings = params.tremolo;
  const int frames = audio.frames;
  const ChunkRamp mix = mix_.Next(settings.mix, frames);
  const ChunkRamp rateHz = gliding_.Next(Gliding::RateHz, RateOf(settings), frames);
  const ChunkRamp depth = gliding_.Next(Gliding::Depth, Clamp01(settings.depth), frames);
  // Full stereo puts the right channel half a cycle ahead: with a sine, one side is loudest while
  // the other is softest.
  const ChunkRamp stereoCycles = gliding_.Next(Gliding::StereoCycles, 0.5f * Clamp01(settings.stereo), frames);
  // At 48 kHz a swing from 0 to 1 takes at least 72 samples, so a retrigger or a new shape cannot
  // make the gain jump.
  const auto gainStep = static_cast<float>(1 / (kShortestSwingSeconds * sampleRate_));
  const bool hasVibrato = vibrato_.BeginChunk(settings.vibratoCents, RateOf(settings), frames);

  for (int i = 0; i < frames; ++i) {
    if (settings.retrigger && context.samplePosition + i == context.phraseStart) {
      // The vibrato has to take the old phase before Retrigger loses it, or it has nothing to
      // crossfade from.
      vibrato_.NoteJump(lfo_.Phase());
      lfo_.Retrigger();
    }
    const double cycles = rateHz(i) / sampleRate_;
    if (hasVibrato) vibrato_.Process(i, lfo_.Phase().Value(), stereoCycles(i), cycles, audio.left[i], audio.right[i]);
    for (int channel = 0; channel < 2; ++channel) {
      const float value = lfo_.Value(settings.shape, rateHz(i), channel == 0 ? 0 : stereoCycles(i));
      const float gain = TremoloGain(value, depth(i));
      gains_[channel] = isFresh_ ? gain : MoveTowards(gains_[channel], gain, gainStep);
      audio.Channel(channel)[i] *= Lerp(1.0f, gains_[channel], mix(i));
    }
    isFresh_ = false;
    lfo_.Advance(cycles, random_);
  }
}

}  // namespace kvnode
