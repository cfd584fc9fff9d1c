#include "engine/voice/voice_group.h"

#include <algorithm>

#include "engine/core/test_params.h"
#include "engine/voice/voice_sources.h"

namespace kvnode {
namespace {

constexpr std::uint32_t kSeedPerGroup = 668265261;
constexpr float kBendSnapSemitones = 0.001f;

/// Makes a change of velocity glide whatever the envelope's level.
constexpr float kAboveEveryLevel = 1e30f;

}  // namespace

void VoiceGroup::Prepare(double sampleRate) {
  const std::uint32_t seed = static_cast<std::uint32_t>(index_) * kSeedPerGroup;
  performance_.Prepare(sampleRate);
  envelopes_.Prepare(sampleRate);
  lfos_.Prepare(sampleRate, seed);
  oscillators_.Prepare(sampleRate, seed);
  noise_.Prepare(sampleRate, seed);
  filters_.Prepare(sampleRate);
  amplifier_.Prepare(sampleRate);
  Reset();
}

void VoiceGroup::Reset() {
  for (int lane : active_) StopLane(lane);
  performance_.Reset();
  envelopes_.Reset();
  lfos_.Reset();
  matrix_.Reset();
  oscillators_.Reset();
  noise_.Reset();
  filters_.Reset();
  amplifier_.Reset();
}

void VoiceGroup::ResetForKillAll() {
  lfos_.Reset();
  matrix_.Reset();
  oscillators_.ResetForKillAll();
  noise_.Reset();
  filters_.Reset();
  amplifier_.Reset();
}

void VoiceGroup::SetOversampling(int factor) {
  oscillators_.SetOversampling(factor);
  filters_.SetOversampling(factor);
}

GroupContext VoiceGroup::Context() const {
  const ChunkRates::Step& step = shared_.rates.For(frames_);
  return {.params = *params_,
          .mod = matrix_.Sums(),
          .active = active_,
          .frames = frames_,
          .laneSmoothing = step.laneSmoothing,
          .groupSmoothing = step.groupSmoothing,
          .bendSemitones = bendSemitones_,
          .bendRatio = bendRatio_,
          .bendMask = static_cast<unsigned>(params_->voice.oscBendMask)};
}

void VoiceGroup::UpdateParams(int frames) {
  frames_ = frames;
  UpdateBend(shared_.rates.For(frames).bendSmoothing);
  UpdateModulatorParams();
  UpdateSourceParams(Context());
}

void VoiceGroup::WakeUp() {
  UpdateBend(1);
  GroupContext context = Context();
  context.snap = true;
  context.laneSmoothing = context.groupSmoothing = 1;
  UpdateSourceParams(context);
}

void VoiceGroup::UpdateBend(float smoothing) {
  const VoiceSettings& settings = params_->voice;
  const float wheel = Clamp(FiniteOrZero(params_->performance.pitchBend), -1, 1);
  const float target = wheel * static_cast<float>(wheel >= 0 ? settings.bendRangeUp : settings.bendRangeDown);
  if (target == bendSemitones_) return;
  bendSemitones_ = Abs(target - bendSemitones_) < kBendSnapSemitones ? target : Lerp(bendSemitones_, target, smoothing);
  bendRatio_ = SemitonesToRatio(bendSemitones_);
}

void VoiceGroup::UpdateModulatorParams() {
  matrix_.UpdateRoutes(params_->routes);
  envelopes_.UpdateParams(Context(), matrix_.Routes());
  lfos_.UpdateParams(Context(), matrix_.Routes());
}

void VoiceGroup::UpdateSourceParams(const GroupContext& context) {
  oscillators_.UpdateParams(context);
  noise_.UpdateParams(context);
  filters_.UpdateParams(context);
  amplifier_.UpdateParams(context);
}

void VoiceGroup::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  lfos_.UpdateLane(context, lane);
  envelopes_.UpdateLane(context, lane, note);
  envelopes_.FollowTriggerInputs(context.mod, lane, held_.Has(lane));
  oscillators_.UpdateLane(context, lane, note);
  noise_.UpdateLane(context, lane, note);
  filters_.UpdateLane(context, lane, note);
  amplifier_.UpdateLane(context, lane, note);
}

NoteStartInfo VoiceGroup::StartModulators(int lane, const NoteRequest& request) {
  const bool isNormal = request.role == VoiceRole::Normal;
  if (isNormal) ++shared_.history.noteSerial;
  const NoteStartInfo start{.fresh = !active_.Has(lane),
                            .connected = active_.Has(lane) && (!isNormal || params_->voice.voiceMode != 0),
                            .firstInGroup = !active_.Any(),
                            .voiceWasIdle = request.voiceWasIdle,
                            .noteSerial = shared_.history.noteSerial};

  frames_ = shared_.rates.NominalFrames();
  UpdateModulatorParams();
  if (start.firstInGroup) WakeUp();
  active_.Add(lane);
  held_.Add(lane);

  StartPerformance(lane, request, start);
  lfos_.StartNote(Context(), lane, start);
  // Routes shape the envelopes and LFOs and are fed by them, so they are evaluated before and after their start.
  EvaluateNoteStartRoutes(lane, start);
  StartEnvelopes(lane, request, start);
  lfos_.UpdateLane(Context(), lane);
  EvaluateNoteStartRoutes(lane, start);
  // A trigger input that is high from the start has no edge.
  envelopes_.FollowTriggerInputs(matrix_.Sums(), lane, false);
  return start;
}

void VoiceGroup::StartPerformance(int lane, const NoteRequest& request, const NoteStartInfo& start) {
  std::uint32_t& counter = shared_.history.noteCounter;
  if (request.role != VoiceRole::Normal) {
    // A layer voice doubles the ordinary note that has just been counted.
    performance_.StartNote(lane, request.note, counter - 1);
  } else {
    performance_.StartNote(lane, request.note, request.preview ? counter : counter++);
  }

  if (start.connected) {
    performance_.GlideToVelocity(lane, request.velocity, LaneLevel(lane));
  } else {
    performance_.JumpToVelocity(lane, request.velocity);
  }
  if (start.fresh) performance_.JumpToPressure(lane, Clamp01(params_->performance.aftertouch));
}

void VoiceGroup::StartEnvelopes(int lane, const NoteRequest& request, const NoteStartInfo& start) {
  if (request.role != VoiceRole::Normal)
    return envelopes_.StartNote(Context(), lane, start, false, {&envelopes_, lane});

  NoteHistory& history = shared_.history;
  const bool polyphonic = params_->voice.voiceMode == 0;
  envelopes_.StartNote(Context(), lane, start, polyphonic, {history.handOverEnvelopes, history.handOverLane});
  history.handOverEnvelopes = &envelopes_;
  history.handOverLane = lane;
}

void VoiceGroup::EvaluateNoteStartRoutes(int lane, const NoteStartInfo& start) {
  const GroupContext context = Context();
  matrix_.EvaluateNoteStartRoutes({context, envelopes_, lfos_, performance_, chunk_, index_ * kGroupLanes, lane},
                                  start.connected);
}

void VoiceGroup::StartSources(int lane, const LaneNote& note, const NoteStartInfo& start) {
  const GroupContext context = Context();
  oscillators_.StartNote(context, lane, note, start);
  noise_.StartNote(context, lane, note, start);
  filters_.StartNote(context, lane, note, start);
  amplifier_.StartNote(context, lane, note, start);
}

void VoiceGroup::RetuneLane(int lane, int note, float velocity) {
  held_.Add(lane);
  performance_.SetNote(lane, note);
  if (velocity >= 0) performance_.GlideToVelocity(lane, velocity, kAboveEveryLevel);
  envelopes_.LegatoRefreshLane(*params_, lane);
}

void VoiceGroup::ReleaseLane(int lane, float releaseVelocity) {
  held_.Remove(lane);
  if (releaseVelocity >= 0) performance_.SetLift(lane, Min(releaseVelocity, 1));
  envelopes_.ReleaseLane(lane);
}

void VoiceGroup::FadeLane(int lane, float seconds) {
  held_.Remove(lane);
  envelopes_.FadeLane(lane, seconds);
}

void VoiceGroup::StopLane(int lane) {
  if (!active_.Has(lane)) return;
  active_.Remove(lane);
  held_.Remove(lane);
  NoteHistory& history = shared_.history;
  if (history.handOverEnvelopes == &envelopes_ && history.handOverLane == lane) history.handOverEnvelopes = nullptr;

  envelopes_.StopLane(lane);
  oscillators_.StopLane(lane);
  noise_.StopLane(lane);
  amplifier_.StopLane(lane);
  if (active_.Any()) return;
  oscillators_.ReleaseSources();
  // The group's next note starts from cleared filters; clearing them now keeps that work out of its block.
  filters_.Reset();
}

void VoiceGroup::Render() {
  chunk_.frames = frames_;
  chunk_.active = active_;
  // Held notes whose envelopes have all decayed need their modulators, which may retrigger them, but no sound.
  const bool audible = IsAnyLaneAudible();
  RenderModulators();
  if (!audible && !IsAnyLaneAudible()) {
    mix_.audibleRows = 0;
    return;
  }
  RenderSources();
  filters_.Render(chunk_, sources_);
  amplifier_.Mix(sources_, chunk_, mix_);
}

bool VoiceGroup::IsAnyLaneAudible() const {
  for (int lane : active_) {
    if (IsLaneAudible(lane)) return true;
  }
  return false;
}

void VoiceGroup::RenderModulators() {
  const GroupContext context = Context();
  envelopes_.Render(chunk_);
  lfos_.Render(frames_);
  performance_.Render(frames_, envelopes_[0].Signal(), chunk_.velocity);
  matrix_.Render({context, envelopes_, lfos_, performance_, chunk_, index_ * kGroupLanes}, chunk_);
  amplifier_.RenderGains(envelopes_, matrix_.Volume(), frames_);
}

/// Leaves each source in its own row of `sources_`.
void VoiceGroup::RenderSources() {
  oscillators_.Render(chunk_, std::span(sources_).first<kVoiceOscillators>());
  noise_.Render(chunk_, sources_[kNoiseSourceRow]);
}

}  // namespace kvnode
