#include "engine/voice/voice_group.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "engine/core/test_params.h"
#include "engine/voice/poly_test_voice.h"
#include "engine/voice/voice_sources.h"
#include "model/wavetable/wavetable_source.h"

namespace kvnode {
namespace {

constexpr std::uint32_t kSeedPerGroup = 668265261;
constexpr float kBendSnapSemitones = 0.001f;
constexpr unsigned kAllOscillators = (1u << kVoiceOscillators) - 1;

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
  // A comparison begins only where every oscillator is dormant or silent: the most it keeps is that of one of these.
  std::size_t most = 0;
  for (unsigned dormant = 0; dormant <= kAllOscillators; ++dormant) {
    keptDormant_ = dormant;
    keptSilent_ = kAllOscillators & ~dormant;
    std::size_t bytes = kGroupLanes * sizeof(PolyTestVoice);
    for (const auto region : StateRegions({})) bytes += region.size();
    most = std::max(most, bytes);
  }
  keptDormant_ = keptSilent_ = 0;
  rest_.Prepare(most);
}

void VoiceGroup::Reset() {
  rest_.Break();
  startedModulators_.reset();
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
  rest_.Break();
  startedModulators_.reset();
  lfos_.Reset();
  matrix_.Reset();
  oscillators_.ResetForKillAll();
  noise_.Reset();
  filters_.Reset();
  amplifier_.Reset();
}

void VoiceGroup::ChangeOversampling(int factor) {
  oversampling_ = factor;
  rest_.Break();
  startedModulators_.reset();
  oscillators_.SetOversampling(factor);
  filters_.SetOversampling(factor);
}

GroupInputs VoiceGroup::InputsOf(const TestParams& params, int frames) {
  const PerformanceState& live = params.performance;
  GroupInputs inputs{.mappedRevision = params.mappedRevision,
                     .offsetsRevision = params.offsetsRevision,
                     .routesRevision = params.routes.revision,
                     .frames = frames,
                     .controllers = {live.aftertouch, live.pitchBend, live.mpeSlide},
                     .bendRanges = live.mpeBendRange,
                     .tempoBpm = params.clock.tempoBpm,
                     .beatsPerBar = params.clock.beatsPerBar};
  if (const OscillatorWavetables* tables = params.data.wavetables) {
    for (int osc = 0; osc < kVoiceOscillators; ++osc)
      inputs.tables[osc] = tables->ResolveOscillatorTable(osc, params.osc[osc].wave).get();
  }
  return inputs;
}

// A chunk that the state's comparison proves to leave everything as it found it need not compare what it wrote
// nothing of, nor what it wrote before it read it: from the same state and inputs the next chunk does the same, the
// same way. Such are, in a chunk that `CompareChunk` accepts:
// - `chunk_`, `sources_` and `mix_`: each chunk that renders writes every part of them that anything reads, before it
//   reads it (each signal set steady or written for every frame, each source's and mix row's flag set and its samples
//   written where it is set), and a chunk that renders no sources writes nothing of them but the mix's flags;
// - the LFOs' slots, while no LFO is in use (see `VoiceLfos::AnyInUse`);
// - the envelopes' signals, the matrix's volume and the amplifier's gains, written first in every render;
// - the filters' `RestingBytes`, while they rest or are not rendered;
// - the oscillators' `DormantOnlyBytes`, while they stay dormant and play no sample, of which such a chunk moves only
//   the stacks, as a chunk passed by moves them;
// - the stacks of those that stay silent (see `Oscillator::LooksSilent`), which such a chunk moves as
//   `UnisonStack::AdvanceSilent` does, as each of their chunks checks before the rest begins: from the same inputs it
//   reads nothing of them but what it moves, and a chunk passed by moves them so.
// The envelopes' `DrawnBytes` are left out too, though they may move: a chunk that leaves the rest as it was reads
// nothing of them but the steps of `VoiceEnvelopes::AdvanceDrawnForms` (every envelope is in its stage form, with no
// new nodes, speeds or triggers, and no twin lane that starts or stops following), which read nothing else. So the next
// chunk with the same inputs leaves the rest as it was again and moves the drawn forms by those steps alone, which a
// chunk passed by takes (see `PassesChunk`).
GroupRest::Regions VoiceGroup::StateRegions(std::span<const std::byte> voices) const {
  using Bytes = GroupRest::Bytes;
  const auto envelopeGaps = envelopes_.SignalBytes();
  const auto drawnGaps = envelopes_.DrawnBytes();
  const auto gainGaps = amplifier_.GainSignalBytes();
  const auto filterGaps = filters_.RestingBytes();
  std::array<Bytes, 3 + envelopeGaps.size() + drawnGaps.size() + gainGaps.size() + filterGaps.size()> gaps = {
      lfos_.SlotBytes(),
      matrix_.VolumeBytes(),
      {reinterpret_cast<const std::byte*>(&chunk_), reinterpret_cast<const std::byte*>(&mix_ + 1)}};
  auto gap = std::ranges::copy(envelopeGaps, gaps.begin() + 3).out;
  gap = std::ranges::copy(drawnGaps, gap).out;
  gap = std::ranges::copy(gainGaps, gap).out;
  std::ranges::copy(filterGaps, gap);
  // Each list of gaps leaves at most one run more than it has gaps.
  static_assert(1 + gaps.size() + 1 + std::tuple_size_v<OscillatorBank::DormantGaps> + 1 <= GroupRest::kMostRegions);
  GroupRest::Regions regions{voices};
  const Bytes group(reinterpret_cast<const std::byte*>(&active_), reinterpret_cast<const std::byte*>(this + 1));
  const int count = GroupRest::AddRuns(group, gaps, regions, 1);
  OscillatorBank::DormantGaps bankGaps = oscillators_.DormantOnlyBytes(keptDormant_, keptSilent_);
  GroupRest::AddRuns(oscillators_.StateBytes(), bankGaps, regions, count);
  return regions;
}

void VoiceGroup::SpoilScratch() {
  const auto spoil = [](GroupRest::Bytes bytes) {
    std::ranges::fill(std::span(const_cast<std::byte*>(bytes.data()), bytes.size()), std::byte{0xff});
  };
  spoil({reinterpret_cast<const std::byte*>(&chunk_), reinterpret_cast<const std::byte*>(&sources_ + 1)});
  std::ranges::for_each(envelopes_.SignalBytes(), spoil);
  std::ranges::for_each(amplifier_.GainSignalBytes(), spoil);
  spoil(matrix_.VolumeBytes());
  const auto f = filters_.RestingBytes();
  std::for_each(f.begin(), f.end() - 1, spoil);
}

// A group without routes reads none of the modulation sources that move by themselves. Where no oscillator runs and
// the filters rest, or nothing was rendered past the modulators, its chunk moves nothing but `StateRegions` and the
// envelopes' drawn forms.
bool VoiceGroup::PassesChunk(int frames, std::span<const std::byte> voices, std::uint64_t sharedInputs) {
  // A group at rest looks so; one that does not is not near rest, and its inputs are not taken. A resting group is
  // asked only when its rest ends: a chunk it passes by moves nothing that the answer reads.
  const bool resting = rest_.Resting();
  lookedNearRest_ = resting || LooksNearRest();
  if (!lookedNearRest_) {
    rest_.Break();
    return false;
  }
  const bool passes =
      sharedInputs != 0 ? rest_.Passes(sharedInputs) : rest_.Passes(InputsOf(*params_, frames), *params_);
  if (passes) {
    // All that the chunk would have moved (see `StateRegions`).
    envelopes_.AdvanceDrawnForms(frames);
    oscillators_.AdvanceSilent(keptSilent_ | keptDormant_, active_, frames);
    return true;
  }
  // The state is kept as bytes, and the chunk reads the stacks.
  oscillators_.SettleSilent();
  if (rest_.BeginChunk(!resting || LooksNearRest())) {
    keptDormant_ = oscillators_.PassingDormantMask();
    keptSilent_ = oscillators_.SilentMask() & ~keptDormant_;
    rest_.Keep(StateRegions(voices));
  }
  return false;
}

bool VoiceGroup::LooksNearRest() const {
  return matrix_.Routes().Destinations().empty() &&
         (oscillators_.PassingDormantMask() | oscillators_.SilentMask()) == kAllOscillators && envelopes_.LookSettled();
}

void VoiceGroup::CompareChunk(std::span<const std::byte> voices) {
  // A silent oscillator's chunk may leave its stacks' steps waiting.
  oscillators_.SettleSilent();
  // A drawn form that is played is read by more than the steps that a chunk passed by takes.
  const bool keptToRegions = oscillators_.KeptToItsParts(keptDormant_, keptSilent_) && !lfos_.AnyInUse() &&
                             (!renderedSources_ || filters_.Rested()) && envelopes_.LookSettled();
  rest_.EndChunk(keptToRegions && matrix_.Routes().Destinations().empty(), StateRegions(voices));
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
          .bendMask = static_cast<unsigned>(params_->voice.oscBendMask),
          .unrouted = matrix_.Routes().Destinations().empty()};
}

void VoiceGroup::UpdateParams(int frames) {
  startedModulators_.reset();
  // Before the lanes' updates, which reach the stacks.
  if (rest_.Keeping()) oscillators_.ProveSilence(keptSilent_, active_);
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

VoiceGroup::ModulatorInputs VoiceGroup::ModulatorInputsNow() const {
  const TestParams& params = *params_;
  return {.params = params_,
          .mappedRevision = params.mappedRevision,
          .offsetsRevision = params.offsetsRevision,
          .routesRevision = params.routes.revision,
          .tempoBits = std::bit_cast<std::uint32_t>(params.clock.tempoBpm),
          .beatsPerBarBits = std::bit_cast<std::uint32_t>(params.clock.beatsPerBar),
          .envShapes = params.data.envShape,
          .envShapeVersions = params.data.envShapeVersion};
}

// The notes that start before a chunk mostly start together, each in its own lane: the first takes the modulators'
// parameters, and those after it would take them again from the same inputs to the same result.
void VoiceGroup::TakeModulatorParamsForStart() {
  const ModulatorInputs inputs = ModulatorInputsNow();
  if (startedModulators_ == inputs) return;
  UpdateModulatorParams();
  startedModulators_ = inputs;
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
  rest_.Break();
  const bool isNormal = request.role == VoiceRole::Normal;
  if (isNormal) ++shared_.history.noteSerial;
  const NoteStartInfo start{.fresh = !active_.Has(lane),
                            .connected = active_.Has(lane) && (!isNormal || params_->voice.voiceMode != 0),
                            .firstInGroup = !active_.Any(),
                            .voiceWasIdle = request.voiceWasIdle,
                            .noteSerial = shared_.history.noteSerial};

  frames_ = shared_.rates.NominalFrames();
  TakeModulatorParamsForStart();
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
    return envelopes_.StartNote(Context(), lane, start, false, {&envelopes_, lane}, shared_.envelopeStarts);

  NoteHistory& history = shared_.history;
  const bool polyphonic = params_->voice.voiceMode == 0;
  // A legato envelope continues the lane of the note before, whose group may owe it: an envelope made legato since the
  // groups began to owe reaches it before they catch up on the change.
  if (debts_ != nullptr && history.handOverEnvelopes != nullptr && history.handOverEnvelopes != &envelopes_ &&
      std::ranges::any_of(params_->env, &EnvelopeSettings::legato))
    debts_->CatchUpAll();
  envelopes_.StartNote(Context(), lane, start, polyphonic, {history.handOverEnvelopes, history.handOverLane},
                       shared_.envelopeStarts);
  history.handOverEnvelopes = &envelopes_;
  history.handOverLane = lane;
}

void VoiceGroup::LeaveStartHistory(int lane, const NoteRequest& request) {
  // As `StartModulators`, `StartPerformance` and `StartEnvelopes` leave it for an ordinary note.
  NoteHistory& history = shared_.history;
  ++history.noteSerial;
  if (!request.preview) ++history.noteCounter;
  history.handOverEnvelopes = &envelopes_;
  history.handOverLane = lane;
}

void VoiceGroup::EvaluateNoteStartRoutes(int lane, const NoteStartInfo& start) {
  const GroupContext context = Context();
  matrix_.EvaluateNoteStartRoutes({context, envelopes_, lfos_, performance_, chunk_, index_ * kGroupLanes, lane},
                                  start.connected);
}

void VoiceGroup::StartSources(int lane, const LaneNote& note, const NoteStartInfo& start) {
  rest_.Break();
  const GroupContext context = Context();
  oscillators_.StartNote(context, lane, note, start);
  noise_.StartNote(context, lane, note, start);
  filters_.StartNote(context, lane, note, start);
  amplifier_.StartNote(context, lane, note, start);
}

void VoiceGroup::RetuneLane(int lane, int note, float velocity) {
  rest_.Break();
  startedModulators_.reset();
  held_.Add(lane);
  performance_.SetNote(lane, note);
  if (velocity >= 0) performance_.GlideToVelocity(lane, velocity, kAboveEveryLevel);
  envelopes_.LegatoRefreshLane(*params_, lane);
}

void VoiceGroup::ReleaseLane(int lane, float releaseVelocity) {
  rest_.Break();
  startedModulators_.reset();
  held_.Remove(lane);
  if (releaseVelocity >= 0) performance_.SetLift(lane, Min(releaseVelocity, 1));
  envelopes_.ReleaseLane(lane);
}

void VoiceGroup::FadeLane(int lane, float seconds) {
  rest_.Break();
  startedModulators_.reset();
  held_.Remove(lane);
  envelopes_.FadeLane(lane, seconds);
}

void VoiceGroup::StopLane(int lane) {
  if (!active_.Has(lane)) return;
  rest_.Break();
  startedModulators_.reset();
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
  renderedSources_ = audible || IsAnyLaneAudible();
  if (!renderedSources_) {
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
