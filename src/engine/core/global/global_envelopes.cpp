/*
 * Runs one instance of each envelope for the whole engine, beside those of the voices. `SetUp`
 * takes over the settings and decides which envelopes are in use, `Advance` then writes their
 * values to `globalEnvValue`, and notes or rising trigger modulation start them. Each slot holds a
 * staged envelope and a multi-point shape; the setting picks which one advances, but both follow
 * note starts and releases. `Publish` chooses for the display between these and the envelopes of a
 * voice.
 */
#include "engine/core/global/global_envelopes.h"

#include <algorithm>
#include <utility>

#include "engine/core/global/modulator_dests.h"
#include "engine/core/global/route_usage.h"
#include "engine/core/test_params.h"
#include "engine/voice/poly_test_voice.h"
#include "model/engine_readouts.h"

namespace kvnode {
namespace {

constexpr float kTriggerThreshold = 0.25f;
/// A synced shape follows a change of tempo of this share at once, and a smaller drift after a while. The tempo moves
/// only between sub-blocks, so the watch runs once a sub-block and the while is counted in sub-blocks.
constexpr float kTempoJump = 0.05f;
constexpr float kTempoDrift = 0.005f;
// Matters only for units shorter than 0.0002 seconds, where 0.5 percent would be a smaller step
// than this.
constexpr float kLeastDriftSeconds = 1e-6f;
constexpr int kBlocksBeforeFollowingDrift = 32;
/// The envelopes from this one on can be shown as a voice plays them.
constexpr int kFirstEnvWithVoicing = 3;

// Only the times are scaled: an attack of 2 at 0.5 seconds per unit lasts 1 second, while sustain,
// curves and loop amount stay as set.
AdsrShape ToAdsrShape(const EnvelopeSettings& settings, float secondsPerUnit) {
  return {.delaySeconds = settings.delaySec * secondsPerUnit,
          .attackSeconds = settings.attackSec * secondsPerUnit,
          .holdSeconds = settings.holdSec * secondsPerUnit,
          .decaySeconds = settings.decaySec * secondsPerUnit,
          .sustain = settings.sustain,
          .releaseSeconds = settings.releaseSec * secondsPerUnit,
          .attackCurve = settings.attackCurve,
          .decayCurve = settings.decayCurve,
          .releaseCurve = settings.releaseCurve,
          .loop = settings.loop,
          .loopAmount = settings.loopAmount};
}

/// The first voice that holds the envelope, else the newest that still runs it.
/// The focus voice's envelope, or while none is chosen the first held voice's, else the newest releasing one's.
EnvelopeState RepresentativeState(std::span<const PolyTestVoice> voices, int focus, int env) {
  // `focus` has no upper check here, so it must come from `FocusVoice::Index` for the same voices.
  if (focus >= 0 && voices[static_cast<size_t>(focus)].Envelope(env).stage != EnvStage::Idle)
    return voices[static_cast<size_t>(focus)].Envelope(env);
  const PolyTestVoice* newest = nullptr;
  for (const PolyTestVoice& voice : voices) {
    if (!voice.IsActive() || voice.Envelope(env).stage == EnvStage::Idle) continue;
    // The first voice in the array that is not released wins at once, whatever its age; age
    // decides only among the releasing ones.
    if (voice.State() != VoiceState::Released) return voice.Envelope(env);
    if (!newest || voice.Age() > newest->Age()) newest = &voice;
  }
  return newest ? newest->Envelope(env) : EnvelopeState{};
}

int StageDisplayIndex(EnvStage stage, bool multiPoint) {
  if (stage == EnvStage::Idle) return EnvDisplayRecord::kIdle;
  // Stages are numbered from `Delay`, which gives 0; a multi-point shape has one number for as
  // long as it runs.
  return multiPoint ? EnvDisplayRecord::kShapeRunning : static_cast<int>(stage) - static_cast<int>(EnvStage::Delay);
}

}  // namespace

void GlobalEnvelopes::Prepare(double sampleRate) {
  for (Slot& slot : slots_) {
    slot.stages.Prepare(sampleRate);
    slot.shape.Prepare(sampleRate);
    // Forgetting the version makes the next `SetUp` hand the points over again even though they
    // have not changed.
    slot.shapeVersion.reset();
  }
}

void GlobalEnvelopes::Reset() {
  focus_.Reset();
  for (Slot& slot : slots_) {
    slot.stages.Reset();
    slot.shape.Reset();
    // A trigger that is still high after a reset therefore counts as a new rise.
    slot.previousTrigger = 0;
  }
  params_.performance.globalEnvValue = {};
}

void GlobalEnvelopes::SetUp(const RouteUsage& usage) {
  for (int env = 0; env < kNumEnvelopes; ++env) {
    const EnvelopeSettings& settings = params_.env[env];
    Slot& slot = slots_[env];
    const float secondsPerUnit = params_.clock.SyncDivisionSeconds(settings.sync);
    slot.inUse = IsInUse(env, usage);
    slot.stages.SetShape(ToAdsrShape(settings, secondsPerUnit));
    slot.stages.SetKeyTrack(settings.keyTrack);
    slot.stages.SetTranspose(params_.voice.octaveCents);
    if (!settings.multiPoint) continue;
    HandOverShape(env, secondsPerUnit);
    // Comes after the key tracking is set, because the shape takes its speed from `stages` even
    // while the stages themselves are not heard.
    slot.shape.SetTimeScale(slot.stages.KeySpeed());
  }
}

// Envelope 0 does not count as used by being an oscillator's amplitude envelope; `Advance`
// switches it on while voices sound.
bool GlobalEnvelopes::IsInUse(int env, const RouteUsage& usage) const {
  const SamplerEnvelopeSettings& sampler = params_.sampler.env;
  const auto shapesOscillator = [env](const OscSettings& osc) { return osc.ampEnv == env; };
  return usage.Reads(kEnvelopeSources[env]) || (sampler.fromSource && sampler.sourceIndex == env) ||
         (env > 0 && std::ranges::any_of(params_.osc, shapesOscillator));
}

// Gives the shape its points again only when they were replaced or the unit length moved enough.
// From 0.5 seconds, a move to 0.53 is a jump (0.03 is over 0.0265) and is followed at once. A move
// to 0.51 is a drift (0.01 is over 0.0025) and is followed once it has lasted 32 calls.
void GlobalEnvelopes::HandOverShape(int env, float secondsPerUnit) {
  Slot& slot = slots_[env];
  const MultiPointEnvData* shape = params_.data.envShape[env];
  // A jump is measured against the new length, a drift against the length that the shape was handed over with.
  const float handedOver = slot.shapeSecondsPerUnit, change = std::abs(handedOver - secondsPerUnit);
  const bool jumped = change > kTempoJump * std::abs(secondsPerUnit);
  const bool adrift = !jumped && change > std::max(kTempoDrift * std::abs(handedOver), kLeastDriftSeconds);
  // A single call within the tolerance starts the count again.
  slot.blocksAdrift = adrift ? slot.blocksAdrift + 1 : 0;
  const bool retimed = jumped || slot.blocksAdrift >= kBlocksBeforeFollowingDrift;
  // Without a shape the stored version stays as it was, so a later call tries again.
  if (!shape || (!retimed && slot.shapeVersion == params_.data.envShapeVersion[env])) return;

  slot.shape.SetPoints(*shape, secondsPerUnit);
  slot.shapeVersion = params_.data.envShapeVersion[env];
  // The new reference length: the next call measures no change against it and sets the drift count
  // back to 0.
  slot.shapeSecondsPerUnit = secondsPerUnit;
}

void GlobalEnvelopes::Advance(int frames, bool voicesSounding) {
  // Adds to what `SetUp` decided and holds until `SetUp` decides anew.
  slots_[0].inUse |= voicesSounding;
  for (int env = 0; env < kNumEnvelopes; ++env) {
    Slot& slot = slots_[env];
    float value = 0;
    // An envelope that is not in use reads 0 and stands still instead of running on unheard.
    if (slot.inUse) value = params_.env[env].multiPoint ? slot.shape.Advance(frames) : slot.stages.Advance(frames);
    params_.performance.globalEnvValue[env] = value;
  }
}

void GlobalEnvelopes::RunTriggers(bool keysHeld) {
  for (int env = 0; env < kNumEnvelopes; ++env) {
    const float trigger = params_.modOffset[kEnvTriggerDests[env]];
    // Stored even with no key held, so a rise that came too early is used up and does not start
    // the envelope when a key follows.
    const float previous = std::exchange(slots_[env].previousTrigger, trigger);
    // Going from 0.1 to 0.3 starts the envelope; going on from 0.3 to 0.6 does not.
    const bool rose = previous < kTriggerThreshold && trigger >= kTriggerThreshold;
    if (rose && keysHeld && lastPitch_) Start(slots_[env], *lastPitch_);
  }
}

void GlobalEnvelopes::NoteOn(float pitch, bool restart, bool legato) {
  // Kept even without a restart, so that a later trigger starts at the pitch of the newest note.
  lastPitch_ = pitch;
  if (!restart) return;
  for (int env = 0; env < kNumEnvelopes; ++env) {
    if (legato && params_.env[env].legato) {
      // The envelope runs on and only its pitch moves; a multi-point shape takes the new key speed
      // at the next `SetUp`.
      slots_[env].stages.GlideTo(pitch);
    } else {
      Start(slots_[env], pitch);
    }
  }
}

void GlobalEnvelopes::Start(Slot& slot, float pitch) {
  // The pitch goes in first, so that `KeySpeed` answers for the new note when the shape is
  // started.
  slot.stages.NoteOn(pitch);
  slot.shape.SetTimeScale(slot.stages.KeySpeed());
  slot.shape.Trigger(false);
}

void GlobalEnvelopes::NoteOff() {
  for (Slot& slot : slots_) {
    slot.stages.NoteOff();
    slot.shape.Release();
  }
}

void GlobalEnvelopes::Publish(std::span<const PolyTestVoice> voices, EngineReadouts& readouts) const {
  const bool voicesSounding = std::ranges::any_of(voices, &PolyTestVoice::IsActive);
  for (int env = 0; env < kNumEnvelopes; ++env) {
    const EnvelopeSettings& settings = params_.env[env];
    const Slot& slot = slots_[env];
    EnvelopeState state;
    // Envelopes 0 to 2 show the instance kept here even when they are not set to global; from 3 on
    // a voice's own envelope is shown unless `global` is set.
    if (slot.inUse && env >= kFirstEnvWithVoicing && !settings.global) {
      state = RepresentativeState(voices, focus_.Index(voices), env);
    } else if (slot.inUse && settings.multiPoint) {
      state = {slot.shape.Stage(), slot.shape.Progress(), slot.shape.Level()};
    } else if (slot.inUse) {
      state = {slot.stages.Stage(), slot.stages.Progress(), slot.stages.Level()};
    }

    EnvDisplayRecord& record = readouts.envelopes[env];
    record.stage = StageDisplayIndex(state.stage, settings.multiPoint);
    record.position = state.progress;
    record.level = state.level;
    // With no voice sounding the display falls back to unscaled time rather than keep the last
    // key's.
    record.timeScale = voicesSounding ? slot.stages.KeyTimeScale() : 1.0f;
  }
}

}  // namespace kvnode
