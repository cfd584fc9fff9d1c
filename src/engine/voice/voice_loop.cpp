#include "engine/voice/voice_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/realtime_checks.h"
#include "engine/core/test_params.h"
#include "engine/filters/filter_laws.h"
#include "engine/voice/voice_group.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable_source.h"

namespace kvnode {
namespace {

/// Chunks that helpers may still be inside, beside the one that the audio thread renders alone.
constexpr int kSharedJobs = 3;
/// How long each group's turn to look for rest lasts, in frames: a host block of up to this length holds the
/// comparisons of at most two groups.
constexpr std::uint64_t kRestTurnFrames = 512;
/// How long each turn to catch up a group's owed starts lasts, in frames: one group's a host block of up to this
/// length.
constexpr std::uint64_t kCatchUpTurnFrames = 256;
/// How many owed chunks a group that owes no more starts pays each chunk, before it owes that chunk too.
constexpr int kOwedChunksPerChunk = 2;
/// The first of `OscSettings::source` that plays grains, whose dots the displays read of every group at any time.
constexpr int kFirstGrainSource = 2;

void AddChannel(const float* in, float* out, int frames) {
  int frame = 0;
  for (; frame + kLanes <= frames; frame += kLanes)
    (Float8::Load(out + frame) + Float8::Load(in + frame)).Store(out + frame);
  for (; frame < frames; ++frame) out[frame] += in[frame];
}

}  // namespace

/// The groups of one chunk and what they render it from. It serves a later chunk only once every item has ended, so
/// a helper that begins an item late still finds its own chunk here.
struct VoiceLoop::ChunkJob {
  VoiceLoop* loop = nullptr;
  std::vector<int> groups;
  int frames = 0;
  /// The serial of the chunk's inputs for the groups that may rest (see `SharedGroupInputs`).
  std::uint64_t restInputs = 0;
  std::atomic<int> running{0};
  TestParams params;
};

VoiceLoop::VoiceLoop(int voiceCount, const TestParams& params)
    : shared_{params}, kept_(std::make_unique<TestParams>()) {
  voices_.reserve(voiceCount);
  for (int index = 0; index < voiceCount; ++index) {
    if (index % kGroupLanes == 0) {
      groups_.push_back(std::make_unique<VoiceGroup>(shared_, index / kGroupLanes));
      groups_.back()->SetDebts(*this);
    }
    voices_.emplace_back(shared_, *groups_.back(), index);
  }
  debts_.resize(groups_.size());
  states_ = std::make_unique<GroupState[]>(groups_.size());
  lastMixes_.resize(groups_.size());
  for (int job = 0; job <= kSharedJobs; ++job) {
    jobs_.push_back(std::make_unique<ChunkJob>());
    jobs_.back()->loop = this;
    jobs_.back()->groups.reserve(groups_.size());
  }
  chunk_ = jobs_.front().get();
}

VoiceLoop::~VoiceLoop() { WaitForHelpers(); }

void VoiceLoop::WaitForHelpers() {
  for (const auto& job : jobs_) {
    while (job->running.load(std::memory_order_acquire) > 0) {
      OSTRALUNE_MAY_BLOCK("waiting for a helper thread that is inside a late group");
      // A sleep, unlike a yield, also lets a helper of a lower priority run.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  HoldsVoices();
}

void VoiceLoop::Prepare(double sampleRate) {
  WaitForHelpers();
  // Everything starts anew: nothing owed is rendered, from inputs that may be gone.
  for (int index = 0; index < std::ssize(groups_); ++index) {
    groups_[index]->SetOwes(false);
    debts_[index] = {};
  }
  owingGroups_ = 0;
  for (PolyTestVoice& voice : voices_) voice.Prepare(sampleRate, kMaxVoiceChunk);
  shared_.rates.Prepare(sampleRate);
  shared_.history = {};
  for (auto& group : groups_) group->Prepare(sampleRate);
}

std::span<PolyTestVoice> VoiceLoop::VoicesOf(int group) {
  const auto rest = Voices().subspan(group * kGroupLanes);
  return rest.first(std::min<std::size_t>(rest.size(), kGroupLanes));
}

bool VoiceLoop::IsBusy(int group) const { return states_[group].rendering.load(std::memory_order_acquire); }

bool VoiceLoop::HoldsVoices() {
  if (lateGroups_ == 0) return false;
  bool holds = false;
  for (int group = 0; group < std::ssize(groups_); ++group) {
    if (!states_[group].late) continue;
    if (IsBusy(group)) {
      holds = true;
    } else {
      EndRender(group);
      CatchUp(group);
      --lateGroups_;
    }
  }
  return holds;
}

VoiceLoop::ChunkJob* VoiceLoop::FreeJob() {
  for (int job = 1; job < std::ssize(jobs_); ++job) {
    if (jobs_[job]->running.load(std::memory_order_acquire) == 0) return jobs_[job].get();
  }
  return nullptr;
}

VoiceLoop::Chunk VoiceLoop::BeginChunk(int frames, bool helpers) {
  HoldsVoices();
  ChunkJob* job = helpers ? FreeJob() : nullptr;
  const bool shared = job != nullptr;
  if (!shared) job = jobs_.front().get();
  job->frames = frames;
  job->groups.clear();
  if (shared) job->params = shared_.params;
  const TestParams& params = shared ? job->params : shared_.params;
  const std::uint64_t turn = framesRendered_ / kRestTurnFrames;
  if (owingGroups_ > 0) OweChunk(frames, framesRendered_ / kCatchUpTurnFrames);
  framesRendered_ += static_cast<std::uint64_t>(frames);
  bool restInputsWanted = false;
  for (int index = 0; index < std::ssize(groups_); ++index) {
    VoiceGroup& group = *groups_[index];
    GroupState& state = states_[index];
    if (state.late) {
      if (state.missed.count < MissedChunks::kMostChunks) state.missed.frames[state.missed.count++] = frames;
      continue;
    }
    // A group that owes has this chunk among what it owes (see `OweChunk`).
    if (group.Owes()) {
      state.lastFrames = 0;
      continue;
    }
    // Not for a late group, which a helper may still be rendering: its turn is taken up again once it is in time.
    group.SetRestTurn(turn % groups_.size() == static_cast<std::size_t>(index), turn);
    // A group that falls silent has no last chunk to sound again: the next note in it does not start with the end of
    // the one before.
    if (!group.ActiveLanes().Any()) {
      state.lastFrames = 0;
      continue;
    }
    group.SetRenderParams(params);
    if (shared) state.rendering.store(true, std::memory_order_relaxed);
    job->groups.push_back(index);
    restInputsWanted = restInputsWanted || group.LookedNearRest();
  }
  // Worked out here, where no group renders yet, for the groups whose last chunk looked near rest.
  if (restInputsWanted) {
    restInputs_.Take(VoiceGroup::InputsOf(params, frames), params);
  } else {
    restInputs_.Forget();
  }
  job->restInputs = restInputs_.Serial();
  // Published to the helpers with the job itself.
  job->running.store(static_cast<int>(job->groups.size()), std::memory_order_relaxed);
  chunk_ = job;
  return {.count = static_cast<int>(job->groups.size()), .job = &RenderItem, .context = job, .shared = shared};
}

void VoiceLoop::RenderItem(void* context, int item) {
  ChunkJob& job = *static_cast<ChunkJob*>(context);
  VoiceLoop& loop = *job.loop;
  const int group = job.groups[item];
  loop.RenderGroup(group, job.frames, job.restInputs);
  loop.states_[group].rendering.store(false, std::memory_order_release);
  // The last touch of the job and of the loop: either may be reused or go once every item has ended.
  job.running.fetch_sub(1, std::memory_order_release);
}

// A group's controls depend on no other group, so they are worked out on the thread that renders it.
void VoiceLoop::RenderGroup(int index, int frames, std::uint64_t sharedInputs) {
  VoiceGroup& group = *groups_[index];
  const auto voices = VoicesOf(index);
  if (group.PassesChunk(frames, std::as_bytes(voices), sharedInputs)) return;
  group.UpdateParams(frames);
  for (int lane : group.ActiveLanes()) voices[lane].UpdateLane();
  group.Render();
  group.EndChunk(std::as_bytes(voices));
}

void VoiceLoop::EndRender(int index) {
  VoiceGroup& group = *groups_[index];
  group.SetRenderParams(shared_.params);
  for (int lane : group.ActiveLanes()) VoicesOf(index)[lane].UpdateState();
  states_[index].late = false;
}

void VoiceLoop::CatchUp(int index) {
  MissedChunks& missed = states_[index].missed;
  for (int chunk = 0; chunk < missed.count && groups_[index]->ActiveLanes().Any(); ++chunk) {
    RenderGroup(index, missed.frames[chunk]);
    for (int lane : groups_[index]->ActiveLanes()) VoicesOf(index)[lane].UpdateState();
  }
  missed.count = 0;
}

void VoiceLoop::AddMix(const GroupMix& mix, const VoiceOutputs& outputs, int frames) const {
  // A group that sounds nothing, as a resting one, adds no row.
  if (mix.audibleRows == 0) return;
  for (int channel = 0; channel < std::ssize(outputs); ++channel) {
    if (mix.audibleRows >> (channel / 2) & 1) AddChannel(mix.channels[channel].data(), outputs[channel], frames);
  }
}

unsigned VoiceLoop::MixChunk(const VoiceOutputs& outputs) {
  const int frames = chunk_->frames;
  const bool shared = chunk_ != jobs_.front().get();
  unsigned audibleRows = 0;
  for (int index : chunk_->groups) {
    GroupState& state = states_[index];
    if (shared && IsBusy(index)) {
      state.late = true;
      ++lateGroups_;
      ++lateRenders_;
      continue;
    }
    const GroupMix& mix = groups_[index]->Mix();
    audibleRows |= mix.audibleRows;
    AddMix(mix, outputs, frames);
    state.lastFrames = shared ? frames : 0;
    if (shared) {
      GroupMix& last = lastMixes_[index];
      last.audibleRows = mix.audibleRows;
      for (int channel = 0; channel < std::ssize(outputs); ++channel) {
        if (mix.audibleRows >> (channel / 2) & 1)
          std::copy_n(mix.channels[channel].begin(), frames, last.channels[channel].begin());
      }
    }
    EndRender(index);
  }
  if (lateGroups_ == 0) return audibleRows;
  // A late group sounds its last chunk once more in place of this one.
  for (int index = 0; index < std::ssize(groups_); ++index) {
    const GroupState& state = states_[index];
    if (!state.late) continue;
    ++satOutChunks_;
    if (state.lastFrames == 0) continue;
    audibleRows |= lastMixes_[index].audibleRows;
    AddMix(lastMixes_[index], outputs, std::min(frames, state.lastFrames));
  }
  return audibleRows;
}

void VoiceLoop::ResetForKillAll() {
  CatchUpAll();
  shared_.history = {};
  for (int index = 0; index < std::ssize(groups_); ++index) states_[index].lastFrames = 0;
  for (auto& group : groups_) group->ResetForKillAll();
  for (PolyTestVoice& voice : voices_) voice.Rebind();
}

void VoiceLoop::LetGroupsRest(bool rest) {
  for (auto& group : groups_) group->LetRest(rest);
}

std::uint64_t VoiceLoop::PassedChunks() const {
  std::uint64_t passed = 0;
  for (const auto& group : groups_) passed += group->PassedChunks();
  return passed;
}

void VoiceLoop::SetOversampling(int factor) {
  for (int index = 0; index < std::ssize(groups_); ++index) {
    if (!states_[index].late) groups_[index]->SetOversampling(factor);
  }
}

void VoiceLoop::SetModSmoothing(float coefficient) {
  for (int index = 0; index < std::ssize(groups_); ++index) {
    if (!states_[index].late) groups_[index]->SetModSmoothing(coefficient);
  }
}

void VoiceLoop::SyncLfo(int lfo, double phase, int cycle, double cyclesPerSample) {
  for (int index = 0; index < std::ssize(groups_); ++index) {
    if (!states_[index].late) groups_[index]->SyncLfo(lfo, phase, cycle, cyclesPerSample);
  }
}

FilterDisplay VoiceLoop::FilterDisplayOf(int filter) const {
  const int voice = shared_.history.displayVoice;
  if (voice >= 0 && voice < std::ssize(voices_) && !states_[voice / kGroupLanes].late) {
    groups_[voice / kGroupLanes]->CatchUp();
    return groups_[voice / kGroupLanes]->FilterDisplayOf(filter, voice % kGroupLanes);
  }
  const VoiceFilterSettings& settings = shared_.params.filter[filter];
  return {.cutoffHz = settings.cutoffHz, .q = CurveToQ(settings.resonance)};
}

void VoiceLoop::LetGroupsRunBehind(bool behind) {
  mayRunBehind_ = behind;
  if (!behind) CatchUpAll();
}

void VoiceLoop::CatchUpAll() {
  for (int index = 0; owingGroups_ > 0 && index < std::ssize(groups_); ++index) {
    if (groups_[index]->Owes()) CatchUpOwed(index);
  }
}

// Whatever could make the group audible later is read by the owed chunks from the kept parameters, so the gate asks
// only that nothing can sound meanwhile, and that the owed work reads nothing outside the group that moves, nor
// anything that others read of the group at any time:
// - no routes, whose sources move by themselves and would read other voices and the global modulation;
// - each oscillator off, or with its level knob at 0 (to which a voice adds nothing without routes, and which its
//   sub and whatever it takes from the others pass through); played from a table of the library, which stays as it
//   is once loaded (the user's own table may be drawn anew at any time), not as grains, whose dots a display reads;
// - the noise at level 0;
// - polyphonic, and no envelope that continues another note's, which would read another group's envelopes.
bool VoiceLoop::SoundsNothing() const {
  const TestParams& params = shared_.params;
  if (params.routes.count != 0 || params.voice.voiceMode != 0 || params.noise.level != 0) return false;
  if (std::ranges::any_of(params.env, &EnvelopeSettings::legato)) return false;
  for (int osc = 0; osc < kVoiceOscillators; ++osc) {
    const OscSettings& settings = params.osc[osc];
    if (!settings.on) continue;
    if (settings.levelRaw != 0 || settings.source >= kFirstGrainSource || settings.wave == kEditorLiveWave ||
        !params.data.wavetables)
      return false;
    if (!params.data.wavetables->ResolveOscillatorTable(osc, settings.wave)) return false;
  }
  return true;
}

bool VoiceLoop::KeptInputsHold() const {
  return keptInputs_.Same(VoiceGroup::InputsOf(shared_.params, keptInputs_.inputs.frames), shared_.params);
}

bool VoiceLoop::OweStart(int index, int lane, const NoteRequest& request, float slide) {
  Debt& debt = debts_[index];
  if (!mayRunBehind_ || lateGroups_ > 0 || debt.chunkCount > 0 || debt.startCount == kGroupLanes) return false;
  // Inputs that are those of the owed starts passed the gate then: it reads nothing that they do not compare.
  if (owingGroups_ == 0) {
    if (!SoundsNothing()) return false;
    *kept_ = shared_.params;
    keptInputs_.Take(VoiceGroup::InputsOf(shared_.params, kMaxVoiceChunk), shared_.params);
    // The block of the notes catches up on none of them.
    paidTurn_ = framesRendered_ / kCatchUpTurnFrames;
  } else if (!KeptInputsHold()) {
    return false;
  }
  const NoteHistory& history = shared_.history;
  OwedStart& start = debt.starts[debt.startCount++];
  start = {.lane = lane,
           .request = request,
           .slide = slide,
           .noteCounter = history.noteCounter,
           .noteSerial = history.noteSerial,
           .handOverEnvelopes = history.handOverEnvelopes,
           .handOverLane = history.handOverLane};
  for (int lfo = 0; lfo < kNumLfos; ++lfo) start.lfoNotePhases[lfo] = shared_.params.lfo[lfo].notePhase;
  VoiceGroup& group = *groups_[index];
  group.LeaveStartHistory(lane, request);
  if (!group.Owes()) {
    group.SetOwes(true);
    ++owingGroups_;
  }
  ++owedStarts_;
  return true;
}

void VoiceLoop::CatchUpOwed(int index) { PayDebt(index, Debt::kMostChunks); }

// The starts run from the history that they found, and leave it as it stands now, which took their traces at the
// notes. The chunks leave the frequency shown as it was: it follows the note and the parameters alone, which stood as
// the owed chunks keep them until the chunk that made the group catch up.
void VoiceLoop::PayDebt(int index, int chunks) {
  VoiceGroup& group = *groups_[index];
  Debt& debt = debts_[index];
  const auto voices = VoicesOf(index);
  // What the payment does reaches the group as it would have in time.
  group.SetOwes(false);
  group.SetRenderParams(*kept_);
  if (debt.startCount > 0) {
    const NoteHistory now = shared_.history;
    for (const OwedStart& start : std::span(debt.starts).first(debt.startCount)) {
      NoteHistory& history = shared_.history;
      history.noteCounter = start.noteCounter;
      history.noteSerial = start.noteSerial;
      history.handOverEnvelopes = start.handOverEnvelopes;
      history.handOverLane = start.handOverLane;
      // Taken at each note, and read by its start alone.
      for (int lfo = 0; lfo < kNumLfos; ++lfo) kept_->lfo[lfo].notePhase = start.lfoNotePhases[lfo];
      voices[start.lane].StartInGroup(start.request, start.slide);
    }
    shared_.history = now;
    debt.startCount = 0;
  }
  const float shownHz = shared_.history.displayHz;
  for (int chunk = 0; chunk < chunks && debt.chunkCount > 0; ++chunk) {
    RenderGroup(index, debt.frames[debt.firstChunk]);
    for (int lane : group.ActiveLanes()) voices[lane].UpdateState();
    debt.firstChunk = (debt.firstChunk + 1) % Debt::kMostChunks;
    --debt.chunkCount;
  }
  shared_.history.displayHz = shownHz;
  group.SetRenderParams(shared_.params);
  if (debt.chunkCount > 0) {
    group.SetOwes(true);
    return;
  }
  debt = {};
  --owingGroups_;
}

// Each chunk is owed by every group that still owes after it paid what its turn allows, unless what the chunk reads
// has changed, which the group then catches up on before it. In each turn one group pays its starts and its first
// chunk, which cost the most; a group past them pays two owed chunks a chunk, until it has paid all and renders the
// chunk in time.
void VoiceLoop::OweChunk(int frames, std::uint64_t turn) {
  const bool holds = KeptInputsHold();
  // A helper inside a late group may still read the shared history that the starts use.
  bool heavyPaid = paidTurn_ == turn || lateGroups_ > 0;
  for (int index = 0; owingGroups_ > 0 && index < std::ssize(groups_); ++index) {
    if (!groups_[index]->Owes()) continue;
    Debt& debt = debts_[index];
    if (!holds || debt.chunkCount == Debt::kMostChunks) {
      CatchUpOwed(index);
      continue;
    }
    if (debt.startCount == 0) {
      PayDebt(index, kOwedChunksPerChunk);
    } else if (!heavyPaid) {
      heavyPaid = true;
      paidTurn_ = turn;
      PayDebt(index, 1);
    }
    if (!groups_[index]->Owes()) continue;
    debt.frames[(debt.firstChunk + debt.chunkCount) % Debt::kMostChunks] = frames;
    ++debt.chunkCount;
  }
}

void VoiceLoop::CollectGrains(int oscillator, GrainDots& grains) const {
  for (const auto& group : groups_) group->Oscillators().CollectGrains(oscillator, grains);
}

}  // namespace kvnode
