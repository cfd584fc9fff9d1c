#include "engine/voice/oscillator/oscillator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "dsp/fast_math.h"
#include "engine/core/test_params.h"
#include "model/wavetable/wavetable_source.h"

namespace kvnode {
namespace {

// The stacks of a silent oscillator are compared and moved by their bytes.
static_assert(std::is_trivially_copyable_v<UnisonStack>);

/// How long an oscillator looks silent before its lanes are watched: past the block of a note's start, which would
/// otherwise meet the watch's state cold.
constexpr int kWatchedAfterChunks = 8;

/// The most silent chunks whose steps of the stacks wait to be taken together, which bounds the work that the chunk
/// after them finds.
constexpr int kMostOwedChunks = 64;
/// The same for a dormant oscillator, whose steps no comparison of its group takes early: some 0.3 s at 48 kHz.
constexpr int kMostDormantChunks = 256;

/// Feedback of 1 widens the spectrum as much as this index of phase modulation.
constexpr float kFeedbackIndex = 2;

StartPhases::Mode StartPhaseMode(const OscSettings& settings, const NoteStartInfo& start) {
  if (!start.voiceWasIdle && !start.fresh) return StartPhases::Mode::Keep;
  return settings.unison.freePhase ? StartPhases::Mode::Free : StartPhases::Mode::Retrigger;
}

template <class GainAt>
void Scale(FrameSpan span, SourceRun& run, GainAt gainAt) {
  for (int frame = span.begin; frame < span.end; ++frame) {
    const Float8 gain = gainAt(span.Progress(frame));
    run.left[frame] *= gain;
    run.right[frame] *= gain;
  }
}

}  // namespace

void Oscillator::Prepare(int index, const OscillatorRates& rates, UnisonStack& scratch) {
  index_ = index;
  rates_ = &rates;
  scratch_ = &scratch;
  rest_.update = rest_.advance = false;
  spectral_.Prepare(rates);
  grains_.Prepare(rates.sampleRate);
  eq_.Prepare(rates.sampleRate);
}

void Oscillator::Reset(std::uint32_t seed) {
  rest_.update = rest_.advance = false;
  for (int lane : LaneSet::All()) {
    StopLane(lane);
    lanes_[lane].stack.ResetPhases();
  }
  laneReader_.Seed(seed);
  samples_.Reset(seed);
  grains_.Reset(seed);
  shaper_.Reset();
}

// The shared controls are stepped twice a chunk: by `UpdateParams` towards the knobs, and by
// `AdvanceSharedControls` along their glides and fades. Each step is a function of their state and of its own
// inputs alone (the knobs, the smoothing and the table offered; the chunk's length and whether the group
// oversamples). So once a step has left their state as it was, bit for bit, the same step with the same inputs
// would leave it so again, and is left out until its inputs differ or anything else moves that state.
void Oscillator::UpdateParams(const GroupContext& context, bool atOnce) {
  const OscSettings& settings = context.params.osc[index_];
  const float smoothing = atOnce ? 1 : context.groupSmoothing;
  upwardBend_ = (context.bendMask >> index_) & 1 ? Max(context.bendRatio, 1) : 1;
  cubic_ = context.params.voice.wavetableInterpolation;
  sampleSet_ = context.params.data.oscSample[index_];
  WavetableRef table;
  if (const OscillatorWavetables* tables = context.params.data.wavetables) {
    table = tables->ResolveOscillatorTable(index_, settings.wave);
    // While a table is still being loaded, the one bound before plays on; with none bound yet, the library's first,
    // the sine, which thus serves every oscillator that has no table of its own.
    if (!table && !table_.Table()) table = tables->Library().Find(0);
  }

  const UpdateInputs inputs{std::bit_cast<std::uint32_t>(smoothing), table.get()};
  if (!atOnce && rest_.update && inputs == rest_.inputs &&
      std::memcmp(&settings, rest_.settings.data(), sizeof(OscSettings)) == 0) {
    dormant_ = !settings.on && !output_.AudibleLanes().Any();
    return TakeControlInputs(context);
  }
  const StateBits before = SharedStateBits();
  StepTowardsKnobs(context, settings, smoothing, atOnce, std::move(table));
  // An octave jump moves the lanes too; a warp that rests was left as it was.
  const bool unchanged = spectral_.OctaveJump() == 0 && warp_.IsResting() && SharedStateBits() == before;
  rest_.update = unchanged && !atOnce && sharedControlsRest_;
  rest_.advance = rest_.advance && unchanged;
  if (rest_.update) {
    rest_.inputs = inputs;
    std::memcpy(rest_.settings.data(), &settings, sizeof(OscSettings));
  }
  // One switched off feeds no other, so once silent it has no work.
  dormant_ = !settings.on && !output_.AudibleLanes().Any();
  TakeControlInputs(context);
}

void Oscillator::StepTowardsKnobs(const GroupContext& context, const OscSettings& settings, float smoothing,
                                  bool atOnce, WavetableRef table) {
  const auto source =
      static_cast<OscSource>(std::clamp(settings.source, 0, static_cast<int>(OscSource::FollowingSampleGrains)));
  // A new source, like a new shaper type, is faded in under the notes that sound (out, switch, in) rather than held
  // back until the group falls silent: the change is heard where it is made, and does not click.
  source_.Request(source);
  dryShareTarget_ = Clamp01(settings.grain.wtDryMix);
  feedbackTarget_ = Approach(feedbackTarget_, Clamp01(settings.feedback), smoothing);
  if (atOnce) {
    source_.JumpTo(source);
    dryShare_.JumpTo(dryShareTarget_);
    phaseInputs_.feedback.JumpTo(feedbackTarget_);
  }

  if (context.params.data.wavetables) table_.Offer(std::move(table), !atOnce);
  samples_.Update(settings.sample);
  spectral_.Update(settings, smoothing, atOnce);
  if (spectral_.OctaveJump() != 0) FollowOctaveJump(context.active);
  warp_.Update(settings, smoothing, atOnce);
  shaper_.Update(settings.shape, settings.shapeAmount, smoothing, atOnce);
  sub_.Update(settings.sub, smoothing, atOnce);
}

StateBits Oscillator::SharedStateBits() const {
  StateBits bits;
  source_.AddStateBits(bits);
  bits.Add(dryShare_.from), bits.Add(dryShare_.to), bits.Add(dryShareTarget_);
  bits.Add(feedbackTarget_), bits.Add(phaseInputs_.feedback.from), bits.Add(phaseInputs_.feedback.to);
  table_.AddStateBits(bits);
  spectral_.AddStateBits(bits);
  shaper_.AddStateBits(bits);
  sub_.AddStateBits(bits);
  return bits;
}

void Oscillator::FollowOctaveJump(LaneSet lanes) {
  for (int lane : lanes) {
    Unsettle(lane);
    lanes_[lane].stack.ShiftPhasesByOctave(spectral_.OctaveJump() > 0);
    lanes_[lane].stack.ClearMixes();
    spectral_.ResetLane(lane);
  }
}

// Controls that the chunk inputs, the modulation and the note's own inputs left as they were, byte for byte, would be
// left so again by the same inputs; so would all that their settings are handed to, which takes them as they come.
// The lanes of an oscillator that has looked silent for a while are looked at so, since such lanes mostly stand still
// before their group rests; the others, and those of a note's first chunks, are updated every chunk.
void Oscillator::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  if (WatchesLanes() && context.unrouted) return UpdateWatchedLane(context, lane, note);
  if (followingStacks_.Any() || owed_.chunks > 0 || dormantOwed_.chunks > 0) Unsettle(lane);
  lanes_[lane].controls.Update(PlaceOf(context, lane), note, false);
  ApplyLaneSettings(context, lane, false);
  UpdateGrains(context, lane, note);
}

bool Oscillator::WatchesLanes() const {
  return looksSilent_ && silentChunks_ == kWatchedAfterChunks && sharedControlsRest_;
}

void Oscillator::UpdateWatchedLane(const GroupContext& context, int lane, const LaneNote& note) {
  Lane& each = lanes_[lane];
  if (IsSettled(lane, note)) return;
  Unsettle(lane);
  const OscLaneControls before = each.controls;
  each.controls.Update(PlaceOf(context, lane), note, false);
  ApplyLaneSettings(context, lane, false);
  UpdateGrains(context, lane, note);
  each.settled.inputs = 0;
  if (std::memcmp(&before, &each.controls, sizeof(OscLaneControls)) != 0) return;
  each.settled = {controlSerial_, note.frequencyHz, note.osc[index_]};
}

bool Oscillator::IsSettled(int lane, const LaneNote& note) const {
  const SettledLane& settled = lanes_[lane].settled;
  const LaneOscillator& now = note.osc[index_];
  const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  return settled.inputs == controlSerial_ && same(settled.frequencyHz, note.frequencyHz) &&
         same(settled.voice.pitchCents, now.pitchCents) && same(settled.voice.driftRatio, now.driftRatio) &&
         same(settled.voice.subRatio, now.subRatio) && same(settled.voice.levelFactor, now.levelFactor) &&
         settled.voice.enabled == now.enabled && source_.Current() == OscSource::Table && !source_.IsPending();
}

void Oscillator::TakeControlInputs(const GroupContext& context) {
  // Only the lanes of one that looks silent are watched, and the inputs of no other are worth comparing.
  if (!WatchesLanes()) {
    controlInputsKept_ = false;
    return;
  }
  ControlInputs now;
  const VoiceSettings& voice = context.params.voice;
  std::memcpy(now.knobs.data(), &context.params.osc[index_], sizeof(OscSettings));
  now.globalUniDriftRaw = voice.globalUniDriftRaw;
  now.stackPhaseRaw = voice.stackPhaseRaw;
  now.velSensRaw = voice.velSensRaw;
  now.uniPanAlternate = voice.uniPanAlternate ? 1 : 0;
  now.laneSmoothing = context.laneSmoothing;
  now.groupSmoothing = context.groupSmoothing;
  now.bendRatio = context.bendRatio;
  now.bendMask = context.bendMask;
  now.frames = context.frames;
  now.pitchFactor = spectral_.PitchFactor();
  now.unrouted = context.unrouted ? 1 : 0;
  if (std::exchange(controlInputsKept_, true) && std::memcmp(&now, &controlInputs_, sizeof now) == 0) return;
  controlInputs_ = now;
  ++controlSerial_;
}

void Oscillator::UpdateGrains(const GroupContext& context, int lane, const LaneNote& note) {
  // A pending source can take over at the start of the chunk.
  if (IsGranular() || source_.IsPending())
    grains_.UpdateLane(PlaceOf(context, lane), note, lanes_[lane].controls.Settings().position);
}

void Oscillator::StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start) {
  const OscSettings& knobs = context.params.osc[index_];
  const OscLaneControls::Place place = PlaceOf(context, lane);
  Unsettle(lane);
  auto& [controls, stack, settled] = lanes_[lane];
  settled.inputs = 0;
  controls.LatchUnisonCount(place);
  controls.Update(place, note, start.Restarts());

  const StackIdentity identity{lane, index_, note.note, static_cast<std::uint32_t>(start.noteSerial)};
  stack.StartNote(identity, controls.Settings(), knobs.unison.custom, patterns_, start.fresh);
  ApplyLaneSettings(context, lane, start.fresh);
  stack.SetStartPhases({StartPhaseMode(knobs, start), FiniteOrZero(knobs.phase), RandomPhaseAmount(place)},
                       controls.Settings());

  samples_.StartNote(lane, knobs.sample, start.fresh);
  grains_.StartNote(lane);
  // A note that takes over a sounding lane goes on from its level, which the amplifier's start ramp leads on.
  if (start.fresh) output_.StartFade(lane, increments_[lane], rates_->sampleRate);
  if (start.Restarts()) shaper_.StartLane(lane, context.mod.At(slot::kOscShapeAmount + index_, lane));
}

void Oscillator::ApplyLaneSettings(const GroupContext& context, int lane, bool atOnce) {
  auto& [controls, stack, settled] = lanes_[lane];
  const OscLaneSettings& settings = controls.Settings();
  stack.Update(settings, context.params.osc[index_].unison.custom, patterns_, *rates_);
  increments_[lane] = settings.increment;
  sub_.SetLane(lane, settings.increment * settings.pitchRatio * settings.subRatio);
  output_.SetLane(lane, settings, stack.StackGain(), atOnce);
  eq_.SetBands(lane, settings.eq);
}

void Oscillator::StopLane(int lane) {
  Unsettle(lane);
  lanes_[lane].settled.inputs = 0;
  lanes_[lane].stack.ClearMixes();
  spectral_.ResetLane(lane);
  grains_.StopLane(lane);
  laneReader_.ClearLane(lane);
  shaper_.ClearLane(lane);
  sub_.ClearLane(lane);
  output_.ClearLane(lane);
  eq_.ResetLane(lane);
}

void Oscillator::ReleaseSources() {
  rest_.update = rest_.advance = false;
  spectral_.Release();
  grains_.Release();
  table_.Release();
}

void Oscillator::BeginChunk(const VoiceChunk& chunk, const OscillatorLinks& links, SourceRun& out) {
  AdvanceSharedControls(chunk.frames, links.groupOversamples);
  usesLaneReader_ = false;
  looksSilent_ = proof_.proved = false;
  if (dormant_) {
    silentChunks_ = 0;
    running_ = proof_.lanes = {};
    out.audible = false;
    return PassDormantChunk(chunk);
  }
  if (dormantOwed_.chunks > 0) TakeOwedSteps(dormantOwed_);
  const LaneSet audible = output_.AudibleLanes();
  running_ = links.isSource || links.wraps ? chunk.active : audible;
  out.audible = audible.Any();
  looksSilent_ = !IsRunning() && source_.Current() == OscSource::Table && !source_.IsPending() && !source_.IsFading();
  silentChunks_ = looksSilent_ ? std::min(silentChunks_ + 1, kWatchedAfterChunks) : 0;

  phaseInputs_.modLeft = links.phaseModulation ? links.phaseModulation->left.data() : nullptr;
  phaseInputs_.modRight = links.phaseModulation ? links.phaseModulation->right.data() : nullptr;
  phaseInputs_.master = links.master;
  phaseInputs_.syncedLanes = audible;
  phaseInputs_.wraps = links.wraps;

  // A chunk that checks nothing, of stacks that follow, moves them as a chunk passed by: their steps may wait.
  if (looksSilent_ && !proof_.lanes.Any() && sharedControlsRest_ && StacksFollow(chunk.active)) {
    PassChunk(chunk.active, chunk.frames);
    return RenderGrains(chunk.frames);
  }
  SettleSilent();
  if (!looksSilent_) followingStacks_ = {};

  PlanStacks(chunk, links);
  if (proof_.lanes.Any()) FinishSilenceProof(chunk);
  RenderGrains(chunk.frames);
  usesLaneReader_ = false;
  if (PlaysSample(source_.Current())) return PlanSamples(chunk, links);
  if (!IsRunning()) return;
  usesLaneReader_ = NeedsLaneReader();
  if (!usesLaneReader_) return ReadBlocks(chunk.frames, out);
  laneReader_.Begin();
  for (int lane : running_) laneReader_.Take(lane, lanes_[lane].stack.Plan());
}

// Switched off, an oscillator is muted as a level of 0 mutes it: unheard, its copies and its sample play on at the
// steps they last took, so that it comes back where it would have been. Its lanes are not updated meanwhile, which
// holds those steps.
void Oscillator::PassDormantChunk(const VoiceChunk& chunk) {
  if (!PlaysSample(source_.Current())) return PassChunk(chunk.active, chunk.frames);
  // The sample's places move by the copies' pitches of the chunk.
  TakeAllOwedSteps();
  std::array<UnisonStack*, kGroupLanes> stacks{};
  for (int lane : chunk.active) stacks[lane] = &lanes_[lane].stack;
  AdvanceStacks(stacks, chunk.active, chunk.frames);
  PlanSamples(chunk, {});
}

void Oscillator::ProveSilence(LaneSet lanes) {
  TakeAllOwedSteps();
  proof_.lanes = lanes;
  proof_.oneCopy = true;
  for (int lane : lanes) {
    const UnisonStack& stack = lanes_[lane].stack;
    proof_.oneCopy = proof_.oneCopy && stack.Plan().count == 1;
    if (proof_.oneCopy) stack.SaveOneCopy(proof_.stacksBefore[lane]);
  }
}

// The stacks are compared by their bytes, against those at the chunk's start moved as a chunk passed by moves them.
void Oscillator::FinishSilenceProof(const VoiceChunk& chunk) {
  const LaneSet lanes = std::exchange(proof_.lanes, {});
  bool proved = looksSilent_ && proof_.oneCopy && lanes == chunk.active && !JumpedOctave();
  // A chunk of a stack of one copy leaves the other copies' bytes alone, and moving such a stack reads none of them,
  // so only the bytes of its one copy are moved and compared.
  for (int lane : lanes) {
    if (!proved) break;
    const UnisonStack& stack = lanes_[lane].stack;
    proved = stack.Plan().count == 1;
    UnisonStack& before = *scratch_;
    before.LoadOneCopy(proof_.stacksBefore[lane]);
    std::array<UnisonStack*, kGroupLanes> one{};
    one[lane] = &before;
    AdvanceStacks(one, LaneSet::Only(lane), chunk.frames);
    proved = proved && before.SameOneCopy(stack);
  }
  proof_.proved = proved;
}

// Nothing reads the silent stacks until the oscillator next plans, checks, starts, stops or updates them (each of
// which takes the steps first), so their steps wait and are then taken together, each stack's drift and phases
// carried from chunk to chunk in registers.
void Oscillator::PassChunk(LaneSet lanes, int frames) {
  if (!lanes.Any()) return;
  if (!dormant_) {
    if (dormantOwed_.chunks > 0) TakeOwedSteps(dormantOwed_);
    return Owe(owed_, lanes, frames, kMostOwedChunks);
  }
  SettleSilent();
  Owe(dormantOwed_, lanes, frames, kMostDormantChunks);
}

void Oscillator::Owe(Owed& owed, LaneSet lanes, int frames, int most) {
  if (owed.chunks > 0 && (owed.lanes != lanes || owed.frames != frames)) TakeOwedSteps(owed);
  owed.lanes = lanes;
  owed.frames = frames;
  if (++owed.chunks == most) TakeOwedSteps(owed);
}

void Oscillator::TakeOwedSteps(Owed& owed) {
  const Owed taken = std::exchange(owed, {});
  std::array<UnisonStack*, kGroupLanes> stacks{};
  for (int lane : taken.lanes) stacks[lane] = &lanes_[lane].stack;
  AdvanceStacks(stacks, taken.lanes, taken.frames, taken.chunks);
}

void Oscillator::AdvanceStacks(const std::array<UnisonStack*, kGroupLanes>& stacks, LaneSet lanes, int frames,
                               int chunks) const {
  std::array<const OscLaneSettings*, kGroupLanes> settings{};
  for (int lane : lanes) settings[lane] = &lanes_[lane].controls.Settings();
  UnisonStack::AdvanceSilent(stacks, settings, *rates_, frames, chunks);
}

Oscillator::SilentRuns Oscillator::SilentOnlyBytes() const {
  SilentRuns runs;
  for (int lane = 0; lane < kGroupLanes; ++lane) runs[lane] = std::as_bytes(std::span(&lanes_[lane].stack, 1));
  runs[kGroupLanes] = std::as_bytes(std::span(&proof_, 1));
  runs.back() = std::as_bytes(std::span(&laneReader_, 1));
  return runs;
}

void Oscillator::AdvanceSharedControls(int frames, bool groupOversamples) {
  const AdvanceInputs inputs{frames, groupOversamples};
  if (rest_.advance && inputs == rest_.advanceInputs) {
    spectral_.BeginChunk(table_, frames);
    phaseInputs_.feedbackDcPole = rates_->modulatorDcPole;
    output_.BeginChunk(*rates_);
    return;
  }
  const StateBits before = SharedStateBits();
  // A warp that rests is left as it is by its chunk; one that does not may come to rest in it.
  const bool warpRested = warp_.IsResting();
  source_.BeginChunk(static_cast<float>(frames) / rates_->changeFade);
  table_.BeginChunk(static_cast<float>(frames) / rates_->tableFade);
  spectral_.BeginChunk(table_, frames);
  dryShare_.MoveTo(Approach(dryShare_.to, dryShareTarget_, rates_->For(frames).pan));
  phaseInputs_.feedback.MoveTo(feedbackTarget_);
  phaseInputs_.feedbackDcPole = rates_->modulatorDcPole;
  warp_.BeginChunk(*rates_, frames);
  shaper_.BeginChunk(*rates_, frames, groupOversamples);
  output_.BeginChunk(*rates_);
  const bool unchanged = warpRested && SharedStateBits() == before;
  rest_.advance = unchanged && sharedControlsRest_;
  rest_.update = rest_.update && unchanged;
  rest_.advanceInputs = inputs;
}

/// The factor on each lane's increment from which its mip level is chosen.
Float8 Oscillator::Bandwidth(LaneSet lanes, const OscillatorLinks& links) const {
  float warpSpread = 0;
  for (int lane : lanes) warpSpread = Max(warpSpread, lanes_[lane].controls.Settings().unison.warpSpread);
  const float scale = warp_.WarpSlopeBound(1 + warpSpread) * upwardBend_ * (1 + links.ringAmount);
  const Float8 widening = (1.0f + kTwoPi * (kFeedbackIndex * phaseInputs_.feedback.to + links.modulationIndex)) * scale;
  // Above 48 kHz the tables keep no more harmonics than they do there.
  const float highRate = Max(rates_->rateRatio, 1);
  return Select(widening <= 1.0f, widening * highRate, Max(widening * rates_->rateRatio, highRate));
}

void Oscillator::PlanStacks(const VoiceChunk& chunk, const OscillatorLinks& links) {
  const Float8 bandwidth = Bandwidth(running_, links);
  const bool checks = WatchesLanes();
  for (int lane : chunk.active) {
    auto& [controls, stack, settled] = lanes_[lane];
    // A lane that its update left alone is checked once; a stack that follows moves so again while it stays silent.
    if (checks && !followingStacks_.Has(lane) && settled.inputs == controlSerial_) {
      CheckSilentStack(lane, chunk.frames);
      continue;
    }
    stack.BeginChunk(controls.Settings(), *rates_, chunk.frames);
    if (running_.Has(lane) && ReadsTable()) {
      spectral_.Mix(lane, stack, table_, bandwidth[lane]);
    } else {
      stack.ClearMixes();
      spectral_.ResetLane(lane);
    }
    // A muted lane plays on unheard. One that plays a sample or grains alone leaves its table phases where they
    // stood: a change of source changes what is played, faded out and in, so no step of a table is owed for it.
    if (!running_.Has(lane)) stack.AdvancePhases(chunk.frames);
  }
}

// The stack's chunk, as `PlanStacks` plans it for a silent lane, against the same moved as a silent one. A stack of
// one copy moves and compares only the bytes of that copy.
void Oscillator::CheckSilentStack(int lane, int frames) {
  auto& [controls, stack, settled] = lanes_[lane];
  const bool oneCopy = stack.Plan().count == 1;
  std::array<std::byte, kOneCopyStackBytes> oneCopyBefore;
  if (oneCopy) {
    stack.SaveOneCopy(oneCopyBefore);
  } else {
    std::memcpy(static_cast<void*>(scratch_), &stack, sizeof(UnisonStack));
  }
  stack.BeginChunk(controls.Settings(), *rates_, frames);
  stack.ClearMixes();
  spectral_.ResetLane(lane);
  stack.AdvancePhases(frames);
  if (oneCopy) scratch_->LoadOneCopy(oneCopyBefore);
  std::array<UnisonStack*, kGroupLanes> one{};
  one[lane] = scratch_;
  AdvanceStacks(one, LaneSet::Only(lane), frames);
  const bool follows = oneCopy ? stack.Plan().count == 1 && scratch_->SameOneCopy(stack)
                               : std::memcmp(scratch_, &stack, sizeof(UnisonStack)) == 0;
  if (follows) followingStacks_ = LaneSet(followingStacks_.Bits() | LaneSet::Only(lane).Bits());
}

void Oscillator::PlanSamples(const VoiceChunk& chunk, const OscillatorLinks& links) {
  sampleLanes_ = HasDrySound() || links.wraps ? running_ : LaneSet();
  samples_.BeginChunk(*rates_, sampleSet_, IsGranular(), links.fmDepth);
  for (int lane : chunk.active) {
    const auto& [controls, stack, settled] = lanes_[lane];
    samples_.PlanLane(lane, stack, controls.Settings(), chunk.frames, sampleLanes_.Has(lane));
  }
}

void Oscillator::RenderGrains(int frames) {
  if (!IsGranular()) return grains_.Release();
  grains_.SelectGrainSource(source_.Current(), table_.Table(), sampleSet_);
  if (IsRunning()) grains_.Render(source_.Current(), running_, frames);
}

bool Oscillator::NeedsLaneReader() const {
  const PhaseInputs& inputs = phaseInputs_;
  if (inputs.modLeft || inputs.master || inputs.wraps || inputs.feedback.from > 0 || inputs.feedback.to > 0)
    return true;
  for (int lane : running_) {
    if (lanes_[lane].stack.Plan().jitterOctaves > 0) return true;
  }
  return false;
}

void Oscillator::ReadBlocks(int frames, SourceRun& out) {
  if (running_ != LaneSet::All()) {
    std::fill_n(out.left.begin(), frames, 0.0f);
    std::fill_n(out.right.begin(), frames, 0.0f);
  }
  for (int lane : running_) {
    UnisonStack& stack = lanes_[lane].stack;
    ReadStackBlock(stack.Plan(), {warp_.Chain(), cubic_}, frames, lane, out);
    stack.AdvancePhases(frames);
  }
}

void Oscillator::ReadSamples(FrameSpan span, SourceRun& out) {
  for (int frame = span.begin; frame < span.end; ++frame) out.left[frame] = out.right[frame] = 0.0f;
  for (int lane : sampleLanes_) samples_.RenderLane(lane, lanes_[lane].stack, phaseInputs_, span, out);
}

void Oscillator::RenderRaw(const VoiceChunk& chunk, FrameSpan span, SourceRun& out) {
  if (usesLaneReader_) laneReader_.Render(span, {warp_.Chain(), cubic_}, phaseInputs_, out);
  if (PlaysSample(source_.Current())) ReadSamples(span, out);
  output_.ShapeStack(span, out);
  if (IsGranular()) MixInGrains(span, out);
  shaper_.Process(span, chunk.shapeAmountMod[index_], out);
  ApplySourceFade(span, out);
  output_.Narrow(span, out);
}

void Oscillator::MixInGrains(FrameSpan span, SourceRun& out) const {
  Scale(span, out, [this](float progress) { return SinCycles<Float8>(0.25f * dryShare_.At(progress)); });
  grains_.AddTo(span, dryShare_, out);
}

void Oscillator::ApplySourceFade(FrameSpan span, SourceRun& out) const {
  if (source_.IsFading()) Scale(span, out, [this](float progress) { return source_.Gain(progress); });
}

void Oscillator::Finish(const VoiceChunk& chunk, SourceRun& out) {
  if (usesLaneReader_) {
    for (int lane : running_) laneReader_.GiveBack(lane, lanes_[lane].stack.Plan());
  }
  // Warps and feedback shift a wave off its centre.
  const bool makesDc =
      source_.Current() == OscSource::Table && (warp_.Chain().AnyStageActive() || phaseInputs_.feedback.to > 0);
  output_.BlockDc(makesDc ? running_ : LaneSet(), chunk.frames, out);
  output_.ApplyStackGain(chunk.frames, out);
  sub_.AddTo(chunk.frames, out);
  output_.ApplyLevel(chunk, out);
}

}  // namespace kvnode
