#include "engine/voice/poly_test_voice.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/core/test_params.h"
#include "engine/voice/voice_group.h"

namespace kvnode {
namespace {

constexpr float kSilentVelocity = 0.001f, kFallbackVelocity = 0.75f;
constexpr int kFirstMpeMemberChannel = 2;
constexpr float kCentsPerSemitone = 100;
constexpr unsigned kAllOscillators = (1u << kVoiceOscillators) - 1;

}  // namespace

PolyTestVoice::PolyTestVoice(VoiceShared& shared, VoiceGroup& group, int index)
    : shared_(&shared), group_(&group), index_(std::max(index, 0)), lane_(index_ % kGroupLanes) {
  Rebind();
}

void PolyTestVoice::Rebind() {
  group_->Break();
  character_.Seed(index_);
  pitch_.Forget();
  workedOut_ = 0;
}

void PolyTestVoice::Prepare(double /*sampleRate*/, int /*maxBlock*/) {
  group_->Break();
  Kill();
  Rebind();
}

void PolyTestVoice::Reset() {
  group_->Break();
  Kill();
  if (!group_->ActiveLanes().Any()) group_->Reset();
  pitch_.Forget();
}

// What other notes read at once (the voice's state, age and note, the glide's history, the frequency shown) is taken
// here; the group's share may be owed while its group sounds nothing, and is then caught up before anything else
// reaches the group.
void PolyTestVoice::NoteOn(int note, float velocity) {
  const bool mayOwe = !IsActive() && LeavesTrace() && group_->MayOweStart();
  if (!mayOwe) group_->Break();
  const TestParams& params = shared_->params;
  const NoteRequest request{note, velocity, role_, preview_, !IsActive()};
  mpeChannel_ = -1;
  channelBend_ = 0;
  fading_ = false;

  StartGlide(NotePitch::Of(params, note));
  TakeNote(note, velocity);
  if (LeavesTrace()) {
    shared_->history.glideReferenceHz = pitch_.Note().frequencyHz;
    shared_->history.glideReferenceOctaveCents = params.voice.octaveCents;
  }

  const float slide = params.performance.mpeSlide;
  if (mayOwe && group_->OweStart(lane_, request, slide)) {
    // The voice was idle, and its group neither sounds nor rests: nothing of the group is to be told.
    state_ = VoiceState::Attack;
    ++shared_->activeVoices;
    return;
  }
  StartInGroup(request, slide);
  SetState(VoiceState::Attack);
}

void PolyTestVoice::StartInGroup(const NoteRequest& request, float slide) {
  group_->Performance().SetSlide(lane_, slide);
  const NoteStartInfo start = group_->StartModulators(lane_, request);
  UpdateNote(group_->Context(), 0, false);
  group_->StartSources(lane_, note_, start);
}

void PolyTestVoice::StartGlide(const NotePitch& next) {
  const TestParams& params = shared_->params;
  const NoteHistory& history = shared_->history;
  const bool isLayer = role_ != VoiceRole::Normal;
  const bool legato = IsActive() && held_ && (isLayer || params.voice.voiceMode != 0);

  // A layer is one line of its own, whereas an ordinary voice takes over from whichever voice played last.
  if (pitch_.HasNote() && (legato || (isLayer && params.voice.glideAlways))) return pitch_.ContinueTo(params, next);
  if (!LeavesTrace() || !params.voice.glideAlways || history.glideReferenceHz <= 0)
    return pitch_.StartAt(next, next.frequencyHz);
  const float octaveChange = next.fixedPitch ? 0 : params.voice.octaveCents - history.glideReferenceOctaveCents;
  pitch_.StartAt(next, history.glideReferenceHz * SemitonesToRatio(octaveChange / kCentsPerSemitone));
}

void PolyTestVoice::TakeNote(int note, float velocity) {
  held_ = true;
  age_ = ++shared_->newestAge;
  note_.note = note;
  note_.velocity = Clamp01(velocity);
  gate_.StartNote(shared_->params, note);
  if (!LeavesTrace()) return;
  shared_->history.displayVoice = index_;
  shared_->history.displayHz = pitch_.SoundingHz(shared_->params);
}

void PolyTestVoice::Retrigger(int note, float velocity) {
  group_->Break();
  if (!IsActive()) {
    if (!(velocity > kSilentVelocity)) velocity = note_.velocity > kSilentVelocity ? note_.velocity : kFallbackVelocity;
    return NoteOn(note, velocity);
  }
  if (role_ == VoiceRole::Normal) ++shared_->history.noteSerial;
  fading_ = false;
  pitch_.ContinueTo(shared_->params, NotePitch::Of(shared_->params, note));
  TakeNote(note, velocity);
  group_->RetuneLane(lane_, note, velocity);
}

void PolyTestVoice::NoteOff(float releaseVelocity) {
  group_->Break();
  if (!std::exchange(held_, false) || !IsActive()) return;
  group_->ReleaseLane(lane_, releaseVelocity);
  SetState(VoiceState::Released);
}

void PolyTestVoice::Kill() {
  group_->Break();
  group_->StopLane(lane_);
  SetState(VoiceState::Idle);
  held_ = false;
  note_.note = -1;
}

void PolyTestVoice::ReleaseWithTime(float milliseconds) {
  group_->Break();
  held_ = false;
  if (!IsActive()) return;
  group_->FadeLane(lane_, milliseconds * 0.001f);
  SetState(VoiceState::Released);
  fading_ = true;
}

float PolyTestVoice::GetLevel() const {
  if (!IsActive()) return 0;
  group_->CatchUp();
  return group_->LaneLevel(lane_);
}

EnvelopeState PolyTestVoice::Envelope(int envelope) const {
  group_->CatchUp();
  const VoiceEnvelope& lanes = group_->Envelope(envelope);
  return {lanes.Stage(lane_), lanes.Progress(lane_), lanes.Level(lane_)};
}

void PolyTestVoice::SetChannelBend(float bend) {
  group_->Break();
  channelBend_ = Clamp(FiniteOrZero(bend), -1, 1);
}

void PolyTestVoice::SetRole(VoiceRole role) {
  if (role == role_) return;
  group_->Break();
  role_ = role;
}

void PolyTestVoice::SetPreview(bool preview) {
  if (preview == preview_) return;
  group_->Break();
  preview_ = preview;
}

void PolyTestVoice::SetMpeChannel(int channel) {
  group_->Break();
  mpeChannel_ = channel;
}

void PolyTestVoice::SetPressure(float pressure) { group_->Performance().SetPressure(lane_, Clamp01(pressure)); }

void PolyTestVoice::SetSlide(float slide) { group_->Performance().SetSlide(lane_, 2 * Clamp01(slide) - 1); }

void PolyTestVoice::UpdateLane() {
  const int frames = group_->Frames();
  character_.AdvanceDrift(Clamp01(group_->Params().voice.drift), shared_->rates.For(frames));
  UpdateExpression();
  // Nothing of the voice's own changes what the group's state for the chunk holds.
  const GroupContext context = group_->Context();
  UpdateNote(context, static_cast<float>(frames / shared_->rates.SampleRate()), true);
  group_->UpdateLane(context, lane_, note_);
}

/// A note without an MPE channel of its own follows the controllers of the whole keyboard.
void PolyTestVoice::UpdateExpression() {
  const PerformanceState& live = group_->Params().performance;
  LanePerformance& performance = group_->ChunkPerformance();
  if (mpeChannel_ < kFirstMpeMemberChannel) performance.SetPressure(lane_, Clamp01(live.aftertouch));
  if (mpeChannel_ < 1) performance.SetSlide(lane_, live.mpeSlide);
}

float PolyTestVoice::NoteBendCents() const {
  if (mpeChannel_ < 1) return 0;
  const auto& ranges = group_->Params().performance.mpeBendRange;
  const int range = ranges[std::min<int>(mpeChannel_, std::ssize(ranges)) - 1];
  return kCentsPerSemitone * channelBend_ * static_cast<float>(range);
}

// A dormant oscillator reads nothing that is worked out for it alone here, so it is left out while the lanes are
// updated; all but its pitch is worked out anew each chunk. So is one whose part would come out as it stands (see
// `OscNoteInputs`). A note's start sets up every oscillator.
void PolyTestVoice::UpdateNote(const GroupContext& context, float seconds, bool skipDormant) {
  const TestParams& params = group_->Params();
  const unsigned dormant = skipDormant ? group_->Oscillators().DormantMask() : 0;
  gate_.Update(params, held_);
  // Only the parts that are worked out are worth remembering.
  workedOut_ = dormant == kAllOscillators ? 0 : TakeStandingOscillators(context, skipDormant) & ~dormant;
  const unsigned skipped = dormant | workedOut_;
  pitch_.Update(context, lane_, seconds, NoteBendCents(), note_, skipped);

  const float tolerance = Clamp01(params.voice.voiceTolerance);
  const float level = character_.RandomLevelFactor(tolerance);
  note_.cutoffFactor = character_.RandomCutoffFactor(tolerance);
  note_.envelopeSpeedFactor = character_.RandomEnvTimeFactor(tolerance);

  const int toneOsc = params.voice.chakraOsc;
  const bool playsAll = !note_.fixedTone || toneOsc < 0 || toneOsc >= kVoiceOscillators;
  for (int osc = 0; osc < kVoiceOscillators; ++osc) {
    if (skipped >> osc & 1) continue;
    note_.osc[osc].driftRatio = character_.DriftRatio(osc, tolerance);
    note_.osc[osc].levelFactor = gate_.Passes(params, osc, role_) ? level : 0;
    note_.osc[osc].enabled = playsAll || osc == toneOsc;
    if (!remembers_ || pitch_.GlideOctaves(osc) != 0) continue;
    workedOut_ |= 1u << osc;
    workedOutDrift_[osc] = std::bit_cast<std::uint32_t>(character_.DriftCents(osc));
  }
}

unsigned PolyTestVoice::TakeStandingOscillators(const GroupContext& context, bool mayKeep) {
  const TestParams& params = group_->Params();
  const OscNoteInputs inputs{.mappedRevision = params.mappedRevision,
                             .offsetsRevision = params.offsetsRevision,
                             .noteBendBits = std::bit_cast<std::uint32_t>(NoteBendCents()),
                             .age = age_,
                             .role = role_,
                             .addedByChord = gate_.AddedByChord()};
  const bool same = mayKeep && inputs == oscInputs_;
  remembers_ = context.unrouted && group_->MayRest();
  oscInputs_ = inputs;
  if (!same || !remembers_) return 0;
  unsigned standing = 0;
  for (int osc = 0; osc < kVoiceOscillators; ++osc) {
    const bool stands = pitch_.GlideOctaves(osc) == 0 &&
                        std::bit_cast<std::uint32_t>(character_.DriftCents(osc)) == workedOutDrift_[osc];
    if (workedOut_ >> osc & 1 && stands) standing |= 1u << osc;
  }
  return standing;
}

bool PolyTestVoice::AnyVoiceOfLoopActive() const { return shared_->activeVoices > 0; }

int PolyTestVoice::ActiveVoicesOfLoop() const { return shared_->activeVoices; }

void PolyTestVoice::SetState(VoiceState state) {
  if (state == state_) return;
  group_->Break();
  const bool wasActive = IsActive();
  state_ = state;
  shared_->activeVoices += static_cast<int>(IsActive()) - static_cast<int>(wasActive);
}

void PolyTestVoice::UpdateState() {
  if (shared_->history.displayVoice == index_ && LeavesTrace())
    shared_->history.displayHz = pitch_.SoundingHz(shared_->params);
  // A held note stays sounding after its envelopes have ended, or while they release under the key: a route may
  // retrigger them, and only a voice not yet released answers its key's rise. A released note ends once no envelope
  // keeps it open and no source row's gain is above the audible floor; the rows' output follows those gains.
  if (held_) {
    SetState(group_->Envelope(0).Stage(lane_) == EnvStage::Attack ? VoiceState::Attack : VoiceState::Sounding);
  } else if (!group_->IsLaneAudible(lane_)) {
    group_->StopLane(lane_);
    SetState(VoiceState::Finished);
  }
}

}  // namespace kvnode
