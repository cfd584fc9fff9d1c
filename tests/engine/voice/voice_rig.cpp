/*
 * Drives a VoiceLoop the way an engine would, but from settings that a test writes straight into
 * params. Render cuts the time into chunks, and for each one calls BeginChunk, runs the jobs it
 * hands out and then calls MixChunk, in that order. Gain and PitchOf measure what Render returns,
 * while Sum reads the modulation sums as they stand and renders nothing.
 */
#include "voice_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/voice/voice_group.h"

namespace test {

VoiceRig::VoiceRig(double sampleRate) : sampleRate_(sampleRate) {
  params.data.wavetables = &wavetables_;
  params.voice.globalUniDriftRaw = 0;
  for (kvnode::OscSettings& osc : params.osc) osc.toFilter = {};
  params.noise.toFilter = {};
  for (kvnode::EnvelopeSettings& env : params.env) {
    env.attackSec = env.releaseSec = 0.001f;
    env.sustain = 1;
  }
  loop.Prepare(sampleRate);
}

void VoiceRig::PlaySample(Signal left, Signal right, double sampleRate) {
  // Samples are kept for the rig's lifetime, because params holds a plain pointer to the latest
  // one.
  samples_.push_back(std::make_unique<NoiseSampleBuf>(std::move(left), std::move(right), sampleRate, "test"));
  params.data.noiseSample = samples_.back().get();
  params.noise.type = kvnode::kNoiseTypeSample;
  params.noise.level = 1;
  params.osc[0].on = false;
}

// The caller may fill in more fields through the reference. If a render has come between, it must
// raise the revision again itself.
ModRoute& VoiceRig::AddRoute(ModSourceId source, ModDestId destination, float amount) {
  ++params.routes.revision;
  return params.routes.routes[params.routes.count++] = {source, destination, amount};
}

float VoiceRig::Sum(int slot, int voice) { return Voice(voice).Group()->ModSums().At(slot, Voice(voice).Lane()); }

VoiceChannels VoiceRig::Render(double seconds, int chunk) {
  const auto frames = static_cast<int>(std::lround(seconds * sampleRate_));
  VoiceChannels channels;
  channels.fill(Signal(frames));
  // The last chunk takes what is left: 100 frames in chunks of 32 end with one of 4.
  for (int done = 0; done < frames; done += chunk) {
    kvnode::VoiceOutputs outputs;
    std::ranges::transform(channels, outputs.begin(), [&](Signal& channel) { return &channel[done]; });
    if (!marksSettings) ++params.mappedRevision;
    const kvnode::VoiceLoop::Chunk work = loop.BeginChunk(std::min(chunk, frames - done), false);
    for (int item = 0; item < work.count; ++item) work.job(work.context, item);
    loop.MixChunk(outputs);
  }
  return channels;
}

Signal VoiceRig::Gain(double seconds, int channel) {
  Signal gain = Render(seconds)[channel];
  for (float& value : gain) value /= kVoiceGain;
  return gain;
}

// Rows are stored as left and right pairs, so this measures the oscillator's left channel.
double VoiceRig::PitchOf(int osc, double seconds) { return PitchHz(Render(seconds)[2 * osc], sampleRate_); }

VoiceChannels RenderWithALateGroup(VoiceRig& rig, double seconds) {
  // Counts frames at kRate, so the rig must have been made with the default rate.
  const auto frames = static_cast<int>(std::lround(seconds * kRate));
  VoiceChannels channels;
  channels.fill(Signal(frames));
  kvnode::VoiceLoop::Chunk held;
  int heldFor = -1;  ///< Chunks begun since `held` was, or -1 while no group is held.
  for (int done = 0, index = 0; done < frames; done += kvnode::kMaxVoiceChunk, ++index) {
    kvnode::VoiceOutputs outputs;
    std::ranges::transform(channels, outputs.begin(), [&](Signal& channel) { return &channel[done]; });
    const kvnode::VoiceLoop::Chunk work = rig.loop.BeginChunk(std::min(kvnode::kMaxVoiceChunk, frames - done), true);
    const bool delay = heldFor < 0 && work.shared && work.count > 0 && index % 40 == 0;
    for (int item = delay ? 1 : 0; item < work.count; ++item) work.job(work.context, item);
    rig.loop.MixChunk(outputs);
    // A group held back at chunk 0 runs here once chunk 7 has been mixed. The chunk that held it
    // is not counted, since heldFor is set further down.
    if (heldFor >= 0 && ++heldFor == 7) {
      held.job(held.context, 0);
      heldFor = -1;
    }
    if (delay) {
      held = work;
      heldFor = 0;
    }
  }
  // A render that ends early still finishes the held job, so none is left open for the next
  // BeginChunk.
  if (heldFor >= 0) held.job(held.context, 0);
  return channels;
}

}  // namespace test
