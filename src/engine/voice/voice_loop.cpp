#include "engine/voice/voice_loop.h"

#include <algorithm>

#include "engine/core/test_params.h"
#include "engine/filters/filter_laws.h"
#include "engine/voice/voice_group.h"

namespace kvnode {
namespace {

void AddChannel(const float* in, float* out, int frames) {
  int frame = 0;
  for (; frame + kLanes <= frames; frame += kLanes)
    (Float8::Load(out + frame) + Float8::Load(in + frame)).Store(out + frame);
  for (; frame < frames; ++frame) out[frame] += in[frame];
}

}  // namespace

VoiceLoop::VoiceLoop(int voiceCount, const TestParams& params) : shared_{params} {
  voices_.reserve(voiceCount);
  for (int index = 0; index < voiceCount; ++index) {
    if (index % kGroupLanes == 0) groups_.push_back(std::make_unique<VoiceGroup>(shared_, index / kGroupLanes));
    voices_.emplace_back(shared_, *groups_.back(), index);
  }
  soundingGroups_.reserve(groups_.size());
}

VoiceLoop::~VoiceLoop() = default;

void VoiceLoop::Prepare(double sampleRate) {
  for (PolyTestVoice& voice : voices_) voice.Prepare(sampleRate, kMaxVoiceChunk);
  shared_.rates.Prepare(sampleRate);
  shared_.history = {};
  for (auto& group : groups_) group->Prepare(sampleRate);
}

std::span<PolyTestVoice> VoiceLoop::VoicesOf(int group) {
  const auto rest = Voices().subspan(group * kGroupLanes);
  return rest.first(std::min<std::size_t>(rest.size(), kGroupLanes));
}

int VoiceLoop::BeginChunk(int frames) {
  frames_ = frames;
  soundingGroups_.clear();
  for (int index = 0; index < std::ssize(groups_); ++index) {
    VoiceGroup& group = *groups_[index];
    if (!group.ActiveLanes().Any()) continue;
    soundingGroups_.push_back(index);
  }
  return static_cast<int>(soundingGroups_.size());
}

// A group's controls depend on no other group, so they are worked out on the thread that renders it.
void VoiceLoop::RenderGroup(int index) {
  const int sounding = soundingGroups_[index];
  VoiceGroup& group = *groups_[sounding];
  group.UpdateParams(frames_);
  for (int lane : group.ActiveLanes()) VoicesOf(sounding)[lane].UpdateLane();
  group.Render();
}

unsigned VoiceLoop::MixChunk(const VoiceOutputs& outputs) {
  unsigned audibleRows = 0;
  for (int index : soundingGroups_) {
    const GroupMix& mix = groups_[index]->Mix();
    audibleRows |= mix.audibleRows;
    for (int channel = 0; channel < std::ssize(outputs); ++channel) {
      if (mix.audibleRows >> (channel / 2) & 1) AddChannel(mix.channels[channel].data(), outputs[channel], frames_);
    }
    for (int lane : groups_[index]->ActiveLanes()) VoicesOf(index)[lane].UpdateState();
  }
  return audibleRows;
}

void VoiceLoop::ResetForKillAll() {
  shared_.history = {};
  for (auto& group : groups_) group->ResetForKillAll();
  for (PolyTestVoice& voice : voices_) voice.Rebind();
}

void VoiceLoop::SetOversampling(int factor) {
  for (auto& group : groups_) group->SetOversampling(factor);
}

void VoiceLoop::SetModSmoothing(float coefficient) {
  for (auto& group : groups_) group->SetModSmoothing(coefficient);
}

void VoiceLoop::SyncLfo(int lfo, double phase, int cycle, double cyclesPerSample) {
  for (auto& group : groups_) group->SyncLfo(lfo, phase, cycle, cyclesPerSample);
}

FilterDisplay VoiceLoop::FilterDisplayOf(int filter) const {
  const int voice = shared_.history.displayVoice;
  if (voice >= 0 && voice < std::ssize(voices_))
    return groups_[voice / kGroupLanes]->FilterDisplayOf(filter, voice % kGroupLanes);
  const VoiceFilterSettings& settings = shared_.params.filter[filter];
  return {.cutoffHz = settings.cutoffHz, .q = CurveToQ(settings.resonance)};
}

void VoiceLoop::CollectGrains(int oscillator, GrainDots& grains) const {
  for (const auto& group : groups_) group->Oscillators().CollectGrains(oscillator, grains);
}

}  // namespace kvnode
