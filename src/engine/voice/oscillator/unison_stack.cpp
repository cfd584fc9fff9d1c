#include "engine/voice/oscillator/unison_stack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dsp/fast_math.h"
#include "dsp/float8.h"
#include "dsp/smoothed.h"
#include "dsp/xorshift.h"

namespace kvnode {
namespace {

/// From half a cycle a sample a copy is silent. Its step stays just below, so that it is a positive signed number.
/// A copy at half a cycle a sample or more is silent. Its fixed phase, which cannot hold a step of half a cycle or
/// more unambiguously, moves on at just under that meanwhile: the copy is not heard until its pitch falls back.
constexpr float kNyquistIncrement = 0.5f, kLargestIncrement = 0.4999f;
constexpr float kSlowestDriftHz = 0.1f, kFastestDriftHz = 1;
constexpr std::int64_t kSamePhase = 0x1p32 * 1e-4;

float ChunkSeconds(const OscillatorRates& rates, int frames) { return static_cast<float>(frames) / rates.sampleRate; }

/// The note's own sequence: one step of the generator for each copy of each oscillator before this one, and one for
/// each copy of this one, from its top 24 bits so that no phase reaches 1. One step a phase serves as well as three:
/// the phases are as evenly spread and the same for the same note, which is all that is heard of them.
Xorshift32 StartPhaseGenerator(const StackIdentity& identity) {
  const std::uint32_t seed = (1 - identity.noteSerial * 0x61C88647u) ^ static_cast<std::uint32_t>(identity.note + 1);
  Xorshift32 random{seed != 0 ? seed : 0xA5A5A5A5};
  for (int skipped = 0; skipped < identity.oscillator * kMaxUnisonCopies; ++skipped) random.Next();
  return random;
}

}  // namespace

void UnisonStack::StartNote(const StackIdentity& identity, const OscLaneSettings& settings,
                            const CustomUnisonTable& drawn, UnisonPatternMemo& patterns, bool fresh) {
  identity_ = identity;
  // Only the copies in the plan are read; one that joins it later takes its restart phase as it is placed.
  if (!fresh) {
    for (int copy = 0; copy < plan_.count; ++copy) TakeRestartPhase(copy);
    return;
  }

  layout_.StartNote(identity);
  layout_.Update(settings.unison, drawn, patterns);
  for (int copy = 0; copy < layout_.Count(); ++copy) {
    if (copy < plan_.count)
      PlaceCopy(copy, settings);
    else
      JoinCopy(copy, settings);
    states_[copy].presence = 1;
  }
  plan_.count = layout_.Count();
  phaseOffset_ = settings.phaseOffset;
  relayoutFramesLeft_ = 0;
  starting_ = true;
}

void UnisonStack::SetStartPhases(const StartPhases& start, const OscLaneSettings& settings) {
  if (start.mode == StartPhases::Mode::Keep) return;
  Xorshift32 random = StartPhaseGenerator(identity_);
  for (int copy = 0; copy < layout_.Count(); ++copy) {
    const float fanned = UnisonPhaseFan(settings.stackPhase, copy, layout_.Count());
    const FixedPhase retriggered = ToFixedPhase(Lerp(fanned, random.NextUnit(), start.randomAmount) + start.phase);
    SetPhase(copy, start.mode == StartPhases::Mode::Free ? plan_.copies[copy].phase : retriggered, settings.trueStereo);
  }
}

void UnisonStack::Update(const OscLaneSettings& settings, const CustomUnisonTable& drawn, UnisonPatternMemo& patterns,
                         const OscillatorRates& rates) {
  const int countBefore = layout_.Count();
  layout_.Update(settings.unison, drawn, patterns);
  if (layout_.Count() != countBefore) relayoutFramesLeft_ = static_cast<int>(rates.unisonFade);
  for (; plan_.count < layout_.Count(); ++plan_.count) JoinCopy(plan_.count, settings);
}

void UnisonStack::ResetPhases() {
  ClearMixes();
  plan_.count = 0;
  SetPhase(0, 0, false);
}

void UnisonStack::ShiftPhasesByOctave(bool up) {
  for (CopyPlan& copy : plan_.Copies()) {
    for (FixedPhase* phase : {&copy.phase, &copy.rightPhase}) *phase = up ? *phase << 1 : *phase >> 1;
  }
}

/// Puts a copy where the layout wants it, silent as yet.
void UnisonStack::PlaceCopy(int copy, const OscLaneSettings& settings) {
  const float driftSeed = UnisonDriftSeed(identity_, copy);
  states_[copy] = {.ratio = layout_.Ratio()[copy],
                   .leftGain = layout_.LeftGain()[copy],
                   .rightGain = layout_.RightGain()[copy],
                   .position = TargetPosition(copy, settings),
                   .driftPhase = driftSeed,
                   .driftHz = Lerp(kSlowestDriftHz, kFastestDriftHz, driftSeed),
                   .mip = {}};
  CopyPlan& plan = plan_.copies[copy];
  plan.leftGain = plan.rightGain = {};
  plan.mix.Clear();
  TakeRestartPhase(copy);
}

void UnisonStack::TakeRestartPhase(int copy) {
  plan_.copies[copy].rightRestart = ToFixedPhase(UnisonPhaseHash(identity_, copy));
}

/// A copy that has not been running takes its phase from the first one.
void UnisonStack::JoinCopy(int copy, const OscLaneSettings& settings) {
  PlaceCopy(copy, settings);
  const float fanned = UnisonPhaseFan(settings.stackPhase, copy, layout_.Count());
  SetPhase(copy, plan_.copies[0].phase + ToFixedPhase(fanned), settings.trueStereo);
}

void UnisonStack::SetPhase(int copy, FixedPhase phase, bool trueStereo) {
  CopyPlan& plan = plan_.copies[copy];
  plan.phase = phase;
  plan.rightPhase = trueStereo ? plan.rightRestart : phase;
}

float UnisonStack::TargetPosition(int copy, const OscLaneSettings& settings) const {
  return Clamp(settings.position + layout_.PositionOffset()[copy], settings.positionLow, settings.positionHigh);
}

void UnisonStack::BeginChunk(const OscLaneSettings& settings, const OscillatorRates& rates, int frames) {
  FollowLayout(settings, rates, frames);
  PlanCopies(settings, ChunkSeconds(rates, frames));
  PlanPhaseOffsets(settings, rates.For(frames), frames);
  centreIncrement_ = settings.increment;
  plan_.cornerIncrement = settings.increment * states_[0].ratio * Max(rates.rateRatio, 1);
  plan_.jitterOctaves = settings.jitterCents * Sqrt(rates.rateRatio) / 1200;
}

void UnisonStack::FollowLayout(const OscLaneSettings& settings, const OscillatorRates& rates, int frames) {
  const int count = layout_.Count();
  while (plan_.count > count && states_[plan_.count - 1].presence == 0) --plan_.count;

  const OscillatorRates::Step& step = rates.For(frames);
  const bool gliding = relayoutFramesLeft_ > 0;
  if (gliding) relayoutFramesLeft_ -= frames;
  const float gainShare = gliding ? step.relayout : step.quick;
  const auto follow = [](float& value, float target, float share) {
    if (value != target) value = Approach(value, target, share);
  };
  const float presenceStep = static_cast<float>(frames) / rates.unisonFade;

  for (int copy = 0; copy < count; ++copy) {
    CopyState& state = states_[copy];
    follow(state.ratio, layout_.Ratio()[copy], gliding ? step.relayout : 1);
    follow(state.leftGain, layout_.LeftGain()[copy], gainShare);
    follow(state.rightGain, layout_.RightGain()[copy], gainShare);
    follow(state.position, TargetPosition(copy, settings), step.quick);
    state.presence = Min(state.presence + presenceStep, 1);
    plan_.copies[copy].warpDepth = layout_.WarpDepth()[copy];
  }
  for (int copy = count; copy < plan_.count; ++copy)
    states_[copy].presence = Max(states_[copy].presence - presenceStep, 0);
}

void UnisonStack::PlanCopies(const OscLaneSettings& settings, float seconds) {
  const float centre = settings.increment * settings.pitchRatio;
  const float driftOctaves = settings.driftCents / 1200;
  for (int copy = 0; copy < plan_.count; ++copy) {
    CopyState& state = states_[copy];
    state.driftPhase = Fraction(state.driftPhase + state.driftHz * seconds);
    const float triangle = 1 - 4 * Abs(state.driftPhase - 0.5f);
    state.increment = centre * state.ratio * FastExp2(triangle * driftOctaves);

    CopyPlan& plan = plan_.copies[copy];
    plan.step = plan.rightStep = ToFixedPhase(Clamp(state.increment, 0, kLargestIncrement));
    const float gain = state.increment < kNyquistIncrement ? SmoothStep(state.presence) : 0;
    plan.leftGain.MoveTo(gain * state.leftGain);
    plan.rightGain.MoveTo(gain * state.rightGain);
    if (starting_) {
      plan.leftGain.from = plan.leftGain.to;
      plan.rightGain.from = plan.rightGain.to;
    }
  }
  starting_ = false;
}

void UnisonStack::PlanPhaseOffsets(const OscLaneSettings& settings, const OscillatorRates::Step& step, int frames) {
  plan_.offset = ToFixedPhase(phaseOffset_);
  plan_.offsetStep = ToFixedPhase((settings.phaseOffset - phaseOffset_) / static_cast<float>(frames));
  phaseOffset_ = settings.phaseOffset;

  plan_.stereo = plan_.trueStereo = settings.trueStereo;
  if (settings.trueStereo) return;
  // A right phase that true stereo has left apart runs a little faster or slower until it has rejoined the left one.
  for (CopyPlan& copy : plan_.Copies()) {
    const std::int64_t lag = static_cast<std::int32_t>(copy.phase - copy.rightPhase);
    if (std::abs(lag) < kSamePhase) {
      copy.rightPhase = copy.phase;
    } else {
      copy.rightStep +=
          ToFixedPhase(static_cast<float>(lag) * 0x1p-32f * step.phaseRejoin / static_cast<float>(frames));
      plan_.stereo = true;
    }
  }
}

void UnisonStack::MixTable(const TableBinding& table, float bandwidth) {
  for (int copy = 0; copy < plan_.count; ++copy) {
    CopyState& state = states_[copy];
    FrameMix& mix = plan_.copies[copy].mix;
    const float increment = PlainIncrement(copy) * bandwidth;
    if (increment == state.mipIncrement && state.position == state.mixedPosition && !mix.IsEmpty() &&
        !table.IsChanging()) {
      mix.Hold();
      continue;
    }
    state.mipIncrement = increment;
    state.mixedPosition = state.position;
    state.mip.Follow(increment);
    mix.Begin(table.IsChanging());
    table.AddFrames(mix, state.position, state.mip);
  }
}

FrameMix& UnisonStack::TakeOverMix(int copy) {
  states_[copy].mipIncrement = -1;  // No increment matches this, so `MixTable` will plan the copy anew.
  return plan_.copies[copy].mix;
}

void UnisonStack::ClearMixes() {
  for (CopyPlan& copy : plan_.Copies()) copy.mix.Clear();
}

void UnisonStack::AdvancePhases(int frames) {
  for (CopyPlan& copy : plan_.Copies()) {
    copy.phase += copy.step * frames;
    copy.rightPhase += copy.rightStep * frames;
  }
}

void UnisonStack::AdvanceSilent(const OscLaneSettings& settings, const OscillatorRates& rates, int frames) {
  PlanCopies(settings, ChunkSeconds(rates, frames));
  AdvancePhases(frames);
}

namespace {

/// The runs of a stack's bytes that `SaveOneCopy` keeps.
template <class Stack, class Copies, class States>
std::array<std::span<std::byte>, 3> OneCopyRuns(Stack& stack, Copies& copies, States& states) {
  auto* const begin = reinterpret_cast<std::byte*>(&stack);
  auto* const afterCopy = reinterpret_cast<std::byte*>(&copies[1]);
  auto* const afterCopies = reinterpret_cast<std::byte*>(copies.data() + copies.size());
  auto* const afterState = reinterpret_cast<std::byte*>(&states[1]);
  auto* const afterStates = reinterpret_cast<std::byte*>(states.data() + states.size());
  auto* const end = reinterpret_cast<std::byte*>(&stack + 1);
  return {std::span(begin, afterCopy), std::span(afterCopies, afterState), std::span(afterStates, end)};
}

}  // namespace

void UnisonStack::SaveOneCopy(std::span<std::byte> bytes) const {
  auto& self = const_cast<UnisonStack&>(*this);
  std::byte* out = bytes.data();
  for (const auto run : OneCopyRuns(self, self.plan_.copies, self.states_)) out = std::ranges::copy(run, out).out;
}

bool UnisonStack::SameOneCopy(const UnisonStack& other) const {
  auto& self = const_cast<UnisonStack&>(*this);
  auto& that = const_cast<UnisonStack&>(other);
  const auto mine = OneCopyRuns(self, self.plan_.copies, self.states_);
  const auto theirs = OneCopyRuns(that, that.plan_.copies, that.states_);
  for (std::size_t run = 0; run < mine.size(); ++run) {
    if (std::memcmp(mine[run].data(), theirs[run].data(), mine[run].size()) != 0) return false;
  }
  return true;
}

void UnisonStack::LoadOneCopy(std::span<const std::byte> bytes) {
  const std::byte* in = bytes.data();
  for (const auto run : OneCopyRuns(*this, plan_.copies, states_)) {
    std::copy_n(in, run.size(), run.begin());
    in += run.size();
  }
}

namespace {

/// What the chunks of silent stacks of one copy read, eight lanes at once, and what they move.
struct SilentInputs {
  Float8 seconds, driftHz, driftOctaves, plainIncrement, presenceGain, leftGain, rightGain;
  Int8 frames;
};
struct SilentCopies {
  Float8 drift, increment, fromLeft, left, fromRight, right;
  Int8 step, phase, rightPhase;
};

/// One chunk. Out of line, so that it compiles alike for one chunk and for many: within a loop the compiler could
/// take the product of the drift's rate and the chunk's length out of the loop, and round it apart from its sum,
/// where one chunk's expression may fuse the two as the scalar form does.
[[gnu::noinline]] void StepSilentChunk(const SilentInputs& in, SilentCopies& copies) {
  copies.drift = Fraction(copies.drift + in.driftHz * in.seconds);
  const Float8 triangle = 1.0f - 4.0f * Abs(copies.drift - 0.5f);
  copies.increment = in.plainIncrement * FastExp2(triangle * in.driftOctaves);
  copies.step = TruncateToInt(Clamp(copies.increment, Float8(0.0f), Float8(kLargestIncrement)) * 0x1p32f);
  const Float8 gain = Select(copies.increment < kNyquistIncrement, in.presenceGain, 0.0f);
  copies.fromLeft = copies.left;
  copies.fromRight = copies.right;
  copies.left = gain * in.leftGain;
  copies.right = gain * in.rightGain;
  copies.phase = copies.phase + copies.step * in.frames;
  copies.rightPhase = copies.rightPhase + copies.step * in.frames;
}

}  // namespace

// The steps of `PlanCopies` and `AdvancePhases` for copy 0 of every lane side by side, each in the order and the
// operations of its scalar form (the eight-lane maths rounds as the scalar maths does, and nothing fuses a product
// with a sum here); a step of 2^-32 cycles below half a cycle is the same 32 bits truncated as a signed number.
// Stacks of more than one copy, or that are starting, take the scalar form. Over several chunks the copies' drift and
// phases are carried from chunk to chunk in registers, and only the last chunk's steps and its last two gains are kept.
void UnisonStack::AdvanceSilent(const std::array<UnisonStack*, kGroupLanes>& stacks,
                                const std::array<const OscLaneSettings*, kGroupLanes>& settings,
                                const OscillatorRates& rates, int frames, int chunks) {
  if (chunks <= 0) return;
  // A starting stack ends its start in the scalar form of its first chunk; after that all lanes take the same steps.
  const auto starting = [](const UnisonStack* stack) { return stack && stack->starting_; };
  if (chunks > 1 && std::ranges::any_of(stacks, starting)) {
    AdvanceSilent(stacks, settings, rates, frames, 1);
    return AdvanceSilent(stacks, settings, rates, frames, chunks - 1);
  }
  alignas(32) std::array<float, kGroupLanes> centre{}, driftOctaves{}, driftPhase{}, driftHz{}, ratio{}, presence{},
      leftGain{}, rightGain{}, lastLeft{}, lastRight{};
  alignas(32) std::array<std::int32_t, kGroupLanes> phase{}, rightPhase{};
  std::array<UnisonStack*, kGroupLanes> together{};
  for (int lane = 0; lane < kGroupLanes; ++lane) {
    UnisonStack* const stack = stacks[lane];
    if (!stack) continue;
    if (stack->plan_.count != 1 || stack->starting_) {
      for (int chunk = 0; chunk < chunks; ++chunk) stack->AdvanceSilent(*settings[lane], rates, frames);
      continue;
    }
    together[lane] = stack;
    const CopyState& state = stack->states_[0];
    const CopyPlan& plan = stack->plan_.copies[0];
    centre[lane] = settings[lane]->increment * settings[lane]->pitchRatio;
    driftOctaves[lane] = settings[lane]->driftCents / 1200;
    driftPhase[lane] = state.driftPhase;
    driftHz[lane] = state.driftHz;
    ratio[lane] = state.ratio;
    presence[lane] = state.presence;
    leftGain[lane] = state.leftGain;
    rightGain[lane] = state.rightGain;
    lastLeft[lane] = plan.leftGain.to;
    lastRight[lane] = plan.rightGain.to;
    phase[lane] = static_cast<std::int32_t>(plan.phase);
    rightPhase[lane] = static_cast<std::int32_t>(plan.rightPhase);
  }
  const SilentInputs in{.seconds = Float8(ChunkSeconds(rates, frames)),
                        .driftHz = Float8::Load(driftHz.data()),
                        .driftOctaves = Float8::Load(driftOctaves.data()),
                        .plainIncrement = Float8::Load(centre.data()) * Float8::Load(ratio.data()),
                        .presenceGain = SmoothStep(Float8::Load(presence.data())),
                        .leftGain = Float8::Load(leftGain.data()),
                        .rightGain = Float8::Load(rightGain.data()),
                        .frames = Int8(frames)};
  SilentCopies copies{.drift = Float8::Load(driftPhase.data()),
                      .left = Float8::Load(lastLeft.data()),
                      .right = Float8::Load(lastRight.data()),
                      .phase = Int8::Load(phase.data()),
                      .rightPhase = Int8::Load(rightPhase.data())};
  for (int chunk = 0; chunk < chunks; ++chunk) StepSilentChunk(in, copies);
  alignas(32) std::array<float, kGroupLanes> drifts{}, increments{}, lefts{}, rights{}, fromLefts{}, fromRights{};
  alignas(32) std::array<std::int32_t, kGroupLanes> steps{}, endPhases{}, endRightPhases{};
  copies.drift.Store(drifts.data());
  copies.increment.Store(increments.data());
  copies.left.Store(lefts.data());
  copies.right.Store(rights.data());
  copies.fromLeft.Store(fromLefts.data());
  copies.fromRight.Store(fromRights.data());
  copies.step.Store(steps.data());
  copies.phase.Store(endPhases.data());
  copies.rightPhase.Store(endRightPhases.data());
  for (int lane = 0; lane < kGroupLanes; ++lane) {
    UnisonStack* const stack = together[lane];
    if (!stack) continue;
    CopyState& state = stack->states_[0];
    CopyPlan& plan = stack->plan_.copies[0];
    state.driftPhase = drifts[lane];
    state.increment = increments[lane];
    plan.step = plan.rightStep = static_cast<FixedPhase>(steps[lane]);
    plan.leftGain = {fromLefts[lane], lefts[lane]};
    plan.rightGain = {fromRights[lane], rights[lane]};
    plan.phase = static_cast<FixedPhase>(endPhases[lane]);
    plan.rightPhase = static_cast<FixedPhase>(endRightPhases[lane]);
    stack->starting_ = false;
  }
}

}  // namespace kvnode
