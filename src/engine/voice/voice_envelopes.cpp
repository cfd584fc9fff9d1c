/*
 * Turns envelope settings, modulation and note events into the levels of a lane group's envelopes,
 * chunk by chunk. `UpdateParams` has to run before `UpdateLane`, because it settles which
 * envelopes are in use, their sync factors and whether one shape serves all lanes. Note starts,
 * releases and routed trigger inputs then move single lanes between renders. `Render` steps
 * everything on, and saves work by letting an envelope take over the run of its neighbour or the
 * drawn form of envelope 0. Those shortcuts rest on comparisons made before anything in the chunk
 * moves.
 */
#include "engine/voice/voice_envelopes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ranges>

#include "engine/core/test_params.h"
#include "engine/voice/filter_controls.h"

namespace kvnode {
namespace {

// A modulation sum of exactly 0.25 already counts as high, since only smaller sums count as low.
constexpr float kTriggerThreshold = 0.25f;
constexpr float kSecondsPerMs = 0.001f;
// Only the decay has this floor: a decay knob at 0 ms gives 0.001 s, while the other times pass
// through as they are.
constexpr float kShortestFilterDecayMs = 1;

// Sets neither `loop` nor `loopAmount`, so both keep the defaults of `AdsrShape`. Nothing here
// depends on a lane, which is why all lanes can share the result.
AdsrShape FilterEnvelopeShape(const FilterEnvelopeSettings& settings) {
  return {.delaySeconds = settings.delayMs * kSecondsPerMs,
          .attackSeconds = settings.attackMs * kSecondsPerMs,
          .holdSeconds = settings.holdMs * kSecondsPerMs,
          .decaySeconds = std::max(settings.decayMs, kShortestFilterDecayMs) * kSecondsPerMs,
          .sustain = settings.sustain,
          .releaseSeconds = settings.releaseMs * kSecondsPerMs,
          .attackCurve = settings.attackCurve,
          .decayCurve = settings.decayCurve,
          .releaseCurve = settings.releaseCurve};
}

/// The slots that move the shape of envelope `e`.
std::array<int, 10> ShapeSlots(int e) {
  // This list must match the slots that `ShapeOf` reads. If one were left out, a route to it would
  // not clear `lanesAlike_`, and every lane would get the shape worked out for lane 0.
  return {slot::kEnvDelay[e],         slot::kEnvAttack[e],     slot::kEnvHold[e],         slot::kEnvDecay[e],
          slot::kEnvSustain + e,      slot::kEnvRelease[e],    slot::kEnvAttackCurve + e, slot::kEnvDecayCurve + e,
          slot::kEnvReleaseCurve + e, slot::kEnvLoopAmount + e};
}

/// A routed setting starts from its knob, since `setting` has the engine's own modulation in it.
float LaneSetting(const LaneModSums& mod, int slot, int lane, const ModTarget& knob, float setting) {
  return mod.IsRouted(slot) ? knob.At(mod.At(slot, lane)) : setting;
}

}  // namespace

void VoiceEnvelopes::Prepare(double sampleRate) {
  for (VoiceEnvelope& envelope : envelopes_) envelope.Prepare(sampleRate);
  // The followers keep a pointer to envelope 0, and it keeps a span over them, so the array must
  // not move after this.
  envelopes_[0].Lead(std::span(envelopes_).subspan(1));
  for (EnvLanes8& envelope : filterEnvelopes_) envelope.Prepare(sampleRate);
  Reset();
}

// The twin sets need no clearing here: each envelope's `Reset` marks all its lanes as changed, so
// the next render compares them afresh.
void VoiceEnvelopes::Reset() {
  for (VoiceEnvelope& envelope : envelopes_) envelope.Reset();
  for (EnvLanes8& envelope : filterEnvelopes_) envelope.Reset();
  triggerIsHigh_ = {};
  anyTriggerHigh_ = false;
}

void VoiceEnvelopes::UpdateParams(const GroupContext& context, const VoiceRoutes& routes) {
  const TestParams& params = context.params;
  for (int e = 0; e < kNumEnvelopes; ++e) {
    // The factor must be set before `SetPoints`, which takes it as the drawn form's time unit;
    // `ShapeOf` scales the stage times by the same value.
    syncFactor_[e] = params.clock.SyncDivisionSeconds(params.env[e].sync);
    // A mode switch is crossfaded only while lanes are active; with none sounding it takes effect
    // at once.
    envelopes_[e].SetMultiPoint(params.env[e].multiPoint, context.active.Any());
    envelopes_[e].SetPoints(params.data.envShape[e], params.data.envShapeVersion[e], syncFactor_[e]);
  }
  for (int f = 0; f < kVoiceFilters; ++f) {
    filterEnvelopes_[f].OfferSharedShape(FilterEnvelopeShape(params.filter[f].env));
    filterEnvelopes_[f].TakeSharedShapes(context.active.Bits());
  }
  // Must come before the loop below, which skips envelopes by `use_`. A skipped one keeps an old
  // `lanesAlike_`, which `UpdateLane` does not read because the envelope's bit in `inUse_` is
  // clear.
  UpdateUse(context, routes);
  // Without a route to its shape an envelope has one shape for all lanes, worked out once.
  for (int e = 0; e < kNumEnvelopes; ++e) {
    if (use_[e] == SourceUse::None) continue;
    lanesAlike_[e] = std::ranges::none_of(ShapeSlots(e), [&](int slot) { return context.mod.IsRouted(slot); });
    // Lane 0 stands for any lane: with no slot routed, `LaneSetting` returns the setting without
    // looking at the lane.
    if (lanesAlike_[e]) envelopes_[e].OfferSharedShape(ShapeOf(context, e, 0));
  }
}

void VoiceEnvelopes::UpdateUse(const GroupContext& context, const VoiceRoutes& routes) {
  const TestParams& params = context.params;
  // Sets the first entry and clears the rest, so envelope 0 counts as shaping a source even if no
  // row chooses it. It is therefore rendered sample by sample and can keep a lane open.
  shapesSource_ = {true};
  for (int row = 0; row < kVoiceSourceRows; ++row) shapesSource_[AmpEnvelopeOfRow(params, row)] = true;
  inUse_ = 0;
  triggersRouted_ = false;
  for (int e = 0; e < kNumEnvelopes; ++e) {
    use_[e] = shapesSource_[e] ? SourceUse::EachSample : routes.Use(kEnvelopeSources[e]);
    if (use_[e] != SourceUse::None) inUse_ |= 1u << e;
    triggersRouted_ |= context.mod.IsRouted(slot::kEnvRetrigger + e);
  }

  for (int f = 0; f < kVoiceFilters; ++f) {
    filterEachSample_[f] = params.filter[f].envAmountRaw != 0 || context.mod.IsRouted(slot::kFilterEnvAmount + f) ||
                           routes.Use(ModSourceId::Filter1Env + f) == SourceUse::EachSample;
  }
  // Needs its own loop: it may raise the flag of another filter, which the assignment in the loop
  // above would overwrite if that filter's turn came later.
  for (int f = 0; f < kVoiceFilters; ++f) filterEachSample_[kCrossEnvelopeOf[f]] |= params.filter[f].crossFm != 0;
}

void VoiceEnvelopes::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  // Visits the set bits from the lowest up, since `left & (left - 1)` drops the lowest one. With
  // `inUse_` at 0b101 it handles envelope 0, then 0b100 remains and it handles envelope 2. Unused
  // envelopes still run, at the shape and speed they were given last.
  for (unsigned left = inUse_; left != 0; left &= left - 1) {
    const int e = std::countr_zero(left);
    lanesAlike_[e] ? envelopes_[e].TakeSharedShape(lane) : SetShape(context, e, lane);
    const EnvelopeSettings& settings = context.params.env[e];
    const float keyTrack =
        LaneSetting(context.mod, slot::kEnvKeytrack + e, lane, settings.targets.keyTrack, settings.keyTrack);
    // Without key tracking the factor is exactly 1, so the speed is the note's own factor and
    // `SetSpeed` can return early while its bits stay the same.
    const float tracking = keyTrack == 0 ? 1 : KeytrackTimeScale(keyTrack, note.envelopePitch);
    envelopes_[e].SetSpeed(lane, tracking * note.envelopeSpeedFactor);
  }
}

void VoiceEnvelopes::SetShape(const GroupContext& context, int e, int lane) {
  envelopes_[e].SetShape(lane, ShapeOf(context, e, lane));
}

// Only the five times are scaled by the sync factor: a decay setting of 0.5 with a factor of 2
// gives 1 s. Sustain, curves and loop amount are not times and stay unscaled, and `loop` itself
// has no slot.
AdsrShape VoiceEnvelopes::ShapeOf(const GroupContext& context, int e, int lane) const {
  const EnvelopeSettings& settings = context.params.env[e];
  const EnvelopeTargets& knobs = settings.targets;
  const auto at = [&](int slot, const ModTarget& knob, float setting) {
    return LaneSetting(context.mod, slot, lane, knob, setting);
  };
  const float sync = syncFactor_[e];
  return {.delaySeconds = sync * at(slot::kEnvDelay[e], knobs.delaySec, settings.delaySec),
          .attackSeconds = sync * at(slot::kEnvAttack[e], knobs.attackSec, settings.attackSec),
          .holdSeconds = sync * at(slot::kEnvHold[e], knobs.holdSec, settings.holdSec),
          .decaySeconds = sync * at(slot::kEnvDecay[e], knobs.decaySec, settings.decaySec),
          .sustain = at(slot::kEnvSustain + e, knobs.sustain, settings.sustain),
          .releaseSeconds = sync * at(slot::kEnvRelease[e], knobs.releaseSec, settings.releaseSec),
          .attackCurve = at(slot::kEnvAttackCurve + e, knobs.attackCurve, settings.attackCurve),
          .decayCurve = at(slot::kEnvDecayCurve + e, knobs.decayCurve, settings.decayCurve),
          .releaseCurve = at(slot::kEnvReleaseCurve + e, knobs.releaseCurve, settings.releaseCurve),
          .loop = settings.loop,
          .loopAmount = at(slot::kEnvLoopAmount + e, knobs.loopAmount, settings.loopAmount)};
}

// Triggers on the rising edge alone. With the key held, sums of 0.1, 0.3, 0.4, 0.2 and 0.3 trigger
// at the second and the fifth.
void VoiceEnvelopes::FollowRoutedTriggerInputs(const LaneModSums& mod, int lane, bool keyHeld) {
  for (int e = 0; e < kNumEnvelopes; ++e) {
    if (mod.At(slot::kEnvRetrigger + e, lane) < kTriggerThreshold) {
      triggerIsHigh_[e].Remove(lane);
      continue;
    }
    if (keyHeld && !triggerIsHigh_[e].Has(lane)) envelopes_[e].Trigger(lane, false);
    // The high state is noted even when no key is held, so a key pressed while the input is
    // already high does not trigger here.
    triggerIsHigh_[e].Add(lane);
    anyTriggerHigh_ = true;
  }
}

// A group's first note settles every lane's curves between the shapes and the triggers; any other start of a lane
// that does not continue a legato envelope takes the three steps through the envelope's echo.
void VoiceEnvelopes::StartNote(const GroupContext& context, int lane, const NoteStartInfo& start, bool hard,
                               Predecessor previous,
                               std::span<EnvLanes8::StartEcho, kNumEnvelopes + kVoiceFilters> echoes) {
  for (int e = 0; e < kNumEnvelopes; ++e) {
    // The short way is closed to legato envelopes, which may have to carry on without a trigger,
    // and to a group's first note, which needs `RefreshCurves` between shape and trigger.
    if (!start.firstInGroup && !context.params.env[e].legato) {
      envelopes_[e].StartLane(lane, ShapeOf(context, e, lane), hard, start.connected, echoes[e]);
      continue;
    }
    SetShape(context, e, lane);
    if (start.firstInGroup) envelopes_[e].RefreshCurves();
    // A continued envelope skips the trigger, which would start it over. If there is nothing to
    // continue, it starts like any other.
    if (context.params.env[e].legato && ContinueLegato(e, lane, previous)) continue;
    envelopes_[e].Trigger(lane, hard);
    if (start.connected) envelopes_[e].LegatoRefresh(lane);
  }
  // Filter envelopes have no legato setting, so every note start triggers them. Their echoes lie
  // behind those of the other envelopes in the span.
  for (int f = 0; f < kVoiceFilters; ++f) {
    const AdsrShape shape = FilterEnvelopeShape(context.params.filter[f].env);
    if (!start.firstInGroup) {
      filterEnvelopes_[f].StartLane(lane, shape, hard, start.connected, echoes[kNumEnvelopes + f]);
      continue;
    }
    filterEnvelopes_[f].SetShape(lane, shape);
    filterEnvelopes_[f].RefreshCurves();
    filterEnvelopes_[f].Trigger(lane, hard);
    if (start.connected) filterEnvelopes_[f].LegatoRefresh(lane);
  }
}

bool VoiceEnvelopes::ContinueLegato(int e, int lane, Predecessor previous) {
  if (!previous.envelopes) return false;
  const VoiceEnvelope& source = previous.envelopes->envelopes_[e];
  const EnvStage stage = source.Stage(previous.lane);
  // A predecessor that is idle or already released leaves no held envelope to join, so the note
  // starts afresh.
  if (stage == EnvStage::Idle || stage == EnvStage::Release) return false;
  // When the note stays in its own lane of this group, the envelope is already where it should be
  // and no copy is needed.
  if (previous.envelopes != this || previous.lane != lane) envelopes_[e].CopyLane(lane, source, previous.lane);
  return true;
}

// Legato envelopes run on untouched, and so do the filter envelopes. The others get a soft
// trigger.
void VoiceEnvelopes::LegatoRefreshLane(const TestParams& params, int lane) {
  for (int e = 0; e < kNumEnvelopes; ++e) {
    if (params.env[e].legato) continue;
    envelopes_[e].Trigger(lane, false);
    envelopes_[e].LegatoRefresh(lane);
  }
}

void VoiceEnvelopes::ReleaseLane(int lane) {
  for (VoiceEnvelope& envelope : envelopes_) envelope.Release(lane);
  for (EnvLanes8& envelope : filterEnvelopes_) envelope.Release(lane);
}

void VoiceEnvelopes::FadeLane(int lane, float seconds) {
  for (VoiceEnvelope& envelope : envelopes_) envelope.Release(lane, seconds);
  for (EnvLanes8& envelope : filterEnvelopes_) envelope.Release(lane, seconds);
}

void VoiceEnvelopes::StopLane(int lane) {
  for (VoiceEnvelope& envelope : envelopes_) envelope.ClearLane(lane);
  for (EnvLanes8& envelope : filterEnvelopes_) envelope.ClearLane(lane);
}

// An envelope whose stages run as the one before it, rendered the same way, comes to the same place with the same
// levels: it takes them instead of stepping its eight lanes again. Whether it does is settled before either moves, and
// only where enough lanes sound for the comparison to pay.
void VoiceEnvelopes::Render(VoiceChunk& chunk) {
  const bool shareRuns = std::popcount(chunk.active.Bits()) >= EnvLanes8::kFewestMovingLanesToShare;
  // The envelopes are told only when the answer changes, not in every chunk.
  if (shareRuns != sharingAlikeLanes_) {
    sharingAlikeLanes_ = shareRuns;
    for (VoiceEnvelope& envelope : envelopes_) envelope.ShareAlikeLanes(shareRuns);
    for (EnvLanes8& envelope : filterEnvelopes_) envelope.ShareAlikeLanes(shareRuns);
  }
  RenderEnvelopes(chunk.frames, shareRuns);
  std::array<bool, kVoiceFilters> followsPrevious{};
  for (int f = 1; f < kVoiceFilters && shareRuns; ++f) {
    followsPrevious[f] =
        filterEachSample_[f] == filterEachSample_[f - 1] && filterEnvelopes_[f].RunsAs(filterEnvelopes_[f - 1]);
  }
  for (int f = 0; f < kVoiceFilters; ++f) {
    if (followsPrevious[f]) {
      // The order of the loop matters: filter `f - 1` has already reached its place and levels for
      // this chunk, whether it stepped there or took them itself.
      filterEnvelopes_[f].TakeRunOf(filterEnvelopes_[f - 1]);
      chunk.filterEnvelope[f].CopyFrom(chunk.filterEnvelope[f - 1], chunk.frames);
    } else {
      RenderEnvelopeSignal(filterEnvelopes_[f], chunk.frames, filterEachSample_[f], chunk.filterEnvelope[f]);
    }
  }
}

// Envelopes that share the first one's drawn shape, times and start run their drawn form in the stage form the same
// way, step for step. Such a lane's drawn form stands where the first envelope's stands instead of working it out
// again, and takes that place only when anything but a render is to read or move either of the two.
void VoiceEnvelopes::RenderEnvelopes(int frames, bool shareRuns) {
  VoiceEnvelope& leader = envelopes_[0];
  const bool leaderStaged = !leader.IsMultiPoint();
  // Taking the set clears it, so it is read once and used for all followers. In the drawn mode it
  // is left alone, and the render marks every lane as changed anyway.
  const LaneSet leaderChanged = leaderStaged ? leader.TakeChangedLanes() : LaneSet{};
  // Compared before the first envelope moves.
  for (int e = 1; e < kNumEnvelopes; ++e) {
    LaneSet& twins = twins_[e];
    if (!leaderStaged || envelopes_[e].IsMultiPoint()) {
      twins = {};
      continue;
    }
    const LaneSet changed(envelopes_[e].TakeChangedLanes().Bits() | leaderChanged.Bits());
    // Unchanged lanes keep their verdict and changed ones are compared again. With twins 0b0011,
    // changed lanes 0b0110 and a match found only in lane 2, the result is 0b0001 | 0b0100 =
    // 0b0101.
    twins = LaneSet((twins.Bits() & ~changed.Bits()) | envelopes_[e].TwinLanes(changed).Bits());
  }
  std::array<bool, kNumEnvelopes> followsPrevious{};
  for (int e = 1; e < kNumEnvelopes && shareRuns; ++e) {
    // Only sample by sample or not matters here, so two envelopes with different uses still match
    // if neither is `EachSample`.
    followsPrevious[e] = (use_[e] == SourceUse::EachSample) == (use_[e - 1] == SourceUse::EachSample) &&
                         envelopes_[e].StagesRunAs(envelopes_[e - 1]);
  }
  // The leader goes first because its twins stand for the place its drawn form reaches in this
  // chunk. The rest follow in rising order, so `envelopes_[e - 1]` has been rendered before `e`
  // takes its run.
  leader.Render(frames, use_[0] == SourceUse::EachSample);
  for (int e = 1; e < kNumEnvelopes; ++e) {
    envelopes_[e].Render(frames, use_[e] == SourceUse::EachSample, twins_[e],
                         followsPrevious[e] ? &envelopes_[e - 1] : nullptr);
  }
}

// One envelope in the drawn mode is enough to make this false, even if its levels stand still.
bool VoiceEnvelopes::LookSettled() const { return std::ranges::all_of(envelopes_, &VoiceEnvelope::LooksSettled); }

// Only envelopes that shape a source's gain count. One used purely for modulation may still be
// running without holding the lane, while a release in a counted one does hold it.
bool VoiceEnvelopes::KeepsLaneOpen(int lane) const {
  for (int e = 0; e < kNumEnvelopes; ++e) {
    if (shapesSource_[e] && envelopes_[e].Stage(lane) != EnvStage::Idle) return true;
  }
  return false;
}

// The noise row is told apart first, as it is not used to index `params.osc`. The clamp keeps the
// result usable as an index: a setting of -1 gives 0, and one past the end gives the last
// envelope.
int AmpEnvelopeOfRow(const TestParams& params, int row) {
  return std::clamp(row == kNoiseSourceRow ? params.noise.ampEnv : params.osc[row].ampEnv, 0, kNumEnvelopes - 1);
}

}  // namespace kvnode
