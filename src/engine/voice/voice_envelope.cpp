#include "engine/voice/voice_envelope.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kvnode {
namespace {

constexpr double kModeFadeSeconds = 0.005;
constexpr int kShortestModeFade = 16;

}  // namespace

void RenderEnvelopeSignal(EnvLanes8& envelope, int frames, bool eachSample, LaneSignal& out) {
  if (eachSample && !envelope.IsSteady()) {
    envelope.Render(out.SetMoving(), frames);
  } else {
    out.SetSteady(envelope.Advance(frames));
  }
}

void VoiceEnvelope::Prepare(double sampleRate) {
  stages_.Prepare(sampleRate);
  for (LaneList& list : lists_) list.Prepare(sampleRate);
  modeFade_.Prepare(std::max(kShortestModeFade, static_cast<int>(sampleRate * kModeFadeSeconds)),
                    LaneCrossfade::Law::Eased);
  Reset();
}

void VoiceEnvelope::Lead(std::span<VoiceEnvelope> followers) {
  followers_ = followers;
  for (VoiceEnvelope& follower : followers) {
    follower.leader_ = this;
    follower.behind_ = {};
  }
}

void VoiceEnvelope::TakeLeadersRun(int lane) {
  if (!behind_.Has(lane)) return;
  behind_.Remove(lane);
  lists_[lane].TakeRunOf(leader_->lists_[lane]);
  unsettled_.Add(lane);
}

void VoiceEnvelope::BeforeListChange(int lane) {
  TakeLeadersRun(lane);
  for (VoiceEnvelope& follower : followers_) follower.TakeLeadersRun(lane);
}

void VoiceEnvelope::TakeLeadersRuns() {
  const LaneSet lanes = behind_;
  for (int lane : lanes) TakeLeadersRun(lane);
}

void VoiceEnvelope::BeforeListsChange() {
  TakeLeadersRuns();
  for (VoiceEnvelope& follower : followers_) follower.TakeLeadersRuns();
}

void VoiceEnvelope::Reset() {
  BeforeListsChange();
  stages_.Reset();
  for (LaneList& list : lists_) list.Reset();
  pointsSecondsPerUnit_ = 0;
  changed_ = unsettled_ = LaneSet::All();
  speedKnown_ = {};
  signal_.SetSteady(0.0f);
  lastLevels_ = 0.0f;
  modeFade_.Stop();
}

void VoiceEnvelope::SetMultiPoint(bool multiPoint, bool fade) {
  if (multiPoint && !multiPoint_) BeforeListsChange();
  if (!fade) {
    modeFade_.Stop();
  } else if (multiPoint != multiPoint_) {
    modeFade_.Start(lastLevels_);
  }
  multiPoint_ = multiPoint;
}

void VoiceEnvelope::SetPoints(const MultiPointEnvData* shape, int version, float secondsPerUnit) {
  static constexpr MultiPointEnvData kDefaultShape;
  if (shape == pointsSource_ && version == pointsVersion_ && secondsPerUnit == pointsSecondsPerUnit_) return;
  pointsSource_ = shape;
  pointsVersion_ = version;
  pointsSecondsPerUnit_ = secondsPerUnit;
  BeforeListsChange();
  const MultiPointEnvData limited = LaneList::Limited(shape ? *shape : kDefaultShape, secondsPerUnit);
  for (LaneList& list : lists_) list.SetLimitedPoints(limited);
  changed_ = unsettled_ = LaneSet::All();
}

void VoiceEnvelope::SetSpeed(int lane, float speed) {
  // Both forms already run at the speed they were given last.
  const auto bits = std::bit_cast<std::uint32_t>(speed);
  if (speedKnown_.Has(lane) && bits == givenSpeed_[lane]) return;
  givenSpeed_[lane] = bits;
  speedKnown_.Add(lane);
  stages_.SetTimeScale(lane, speed);
  BeforeListChange(lane);
  const float before = lists_[lane].TimeScale();
  lists_[lane].SetTimeScale(speed);
  if (std::bit_cast<std::uint32_t>(before) != std::bit_cast<std::uint32_t>(lists_[lane].TimeScale()))
    changed_.Add(lane);
}

void VoiceEnvelope::Trigger(int lane, bool hard) {
  BeforeListChange(lane);
  stages_.Trigger(lane, hard);
  lists_[lane].Trigger(hard);
  Moved(lane);
}

void VoiceEnvelope::StartLane(int lane, const AdsrShape& shape, bool hard, bool declick, EnvLanes8::StartEcho& echo) {
  BeforeListChange(lane);
  stages_.StartLane(lane, shape, hard, declick, echo);
  lists_[lane].Trigger(hard);
  Moved(lane);
}

void VoiceEnvelope::CopyLane(int lane, const VoiceEnvelope& source, int sourceLane) {
  BeforeListChange(lane);
  stages_.CopyLane(lane, source.stages_, sourceLane);
  lists_[lane] = source.lists_[sourceLane];
  if (source.behind_.Has(sourceLane)) lists_[lane].TakeRunOf(source.leader_->lists_[sourceLane]);
  speedKnown_.Remove(lane);
  Moved(lane);
}

void VoiceEnvelope::Release(int lane) {
  BeforeListChange(lane);
  stages_.Release(lane);
  lists_[lane].Release();
  Moved(lane);
}

void VoiceEnvelope::Release(int lane, float seconds) {
  BeforeListChange(lane);
  stages_.Release(lane, seconds);
  lists_[lane].Release(seconds);
  Moved(lane);
}

void VoiceEnvelope::ClearLane(int lane) {
  BeforeListChange(lane);
  stages_.ClearLane(lane);
  lists_[lane].Reset();
  Moved(lane);
}

LaneSet VoiceEnvelope::TwinLanes(LaneSet lanes) const {
  LaneSet twins;
  for (int lane : lanes) {
    const LaneList &own = lists_[lane], &lead = leader_->lists_[lane];
    // Idle in both, neither moves in a render whether they are twins or not, and they are compared again as soon as
    // either is moved: the nodes need no comparison then.
    if (behind_.Has(lane) || ((own.IsActive() || lead.IsActive()) && own.IsTwinOf(lead))) twins.Add(lane);
  }
  return twins;
}

void VoiceEnvelope::Render(int frames, bool eachSample, LaneSet twins, const VoiceEnvelope* stagesTwin) {
  if (multiPoint_) {
    // The drawn form moves by other steps here than in the stage form, which its twins do not follow.
    BeforeListsChange();
    RenderLists(frames, eachSample);
    stages_.Advance(frames);
    changed_ = unsettled_ = LaneSet::All();
  } else {
    if (stagesTwin) {
      stages_.TakeRunOf(stagesTwin->stages_);
      signal_.CopyFrom(stagesTwin->signal_, frames);
    } else {
      RenderEnvelopeSignal(stages_, frames, eachSample, signal_);
    }
    AdvanceDrawnForm(frames, twins);
  }
  modeFade_.Apply(signal_, frames);
  lastLevels_ = signal_[frames - 1];
}

// A drawn form found steady stays so until something but a render moves it. A twin would take the same steps from the
// same place to the same place as the leader, which rendered first, so its place is the leader's: it takes that place
// only when anything but a render is to read or move it, and is looked at again from there.
void VoiceEnvelope::AdvanceUnsettled(int frames, LaneSet twins) {
  const LaneSet following(unsettled_.Bits() & twins.Bits());
  behind_ = LaneSet(behind_.Bits() | following.Bits());
  unsettled_ = LaneSet(unsettled_.Bits() & ~following.Bits());
  for (int lane : unsettled_) {
    LaneList& list = lists_[lane];
    if (list.IsSteady()) {
      unsettled_.Remove(lane);
    } else {
      list.Advance(frames);
    }
  }
}

void VoiceEnvelope::RenderLists(int frames, bool eachSample) {
  if (eachSample && !std::ranges::all_of(lists_, &LaneList::IsSteady)) {
    RenderLaneLists8(lists_, signal_.SetMoving(), frames);
  } else {
    signal_.SetSteady(EvaluateLaneLists8(lists_, frames));
  }
}

}  // namespace kvnode
