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
  samples_.push_back(std::make_unique<NoiseSampleBuf>(std::move(left), std::move(right), sampleRate, "test"));
  params.data.noiseSample = samples_.back().get();
  params.noise.type = kvnode::kNoiseTypeSample;
  params.noise.level = 1;
  params.osc[0].on = false;
}

ModRoute& VoiceRig::AddRoute(ModSourceId source, ModDestId destination, float amount) {
  ++params.routes.revision;
  return params.routes.routes[params.routes.count++] = {source, destination, amount};
}

float VoiceRig::Sum(int slot, int voice) { return Voice(voice).Group()->ModSums().At(slot, Voice(voice).Lane()); }

VoiceChannels VoiceRig::Render(double seconds, int chunk) {
  const auto frames = static_cast<int>(std::lround(seconds * sampleRate_));
  VoiceChannels channels;
  channels.fill(Signal(frames));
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

double VoiceRig::PitchOf(int osc, double seconds) { return PitchHz(Render(seconds)[2 * osc], sampleRate_); }

}  // namespace test
