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

void VoiceEnvelope::Reset() {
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
  const float before = lists_[lane].TimeScale();
  lists_[lane].SetTimeScale(speed);
  if (std::bit_cast<std::uint32_t>(before) != std::bit_cast<std::uint32_t>(lists_[lane].TimeScale()))
    changed_.Add(lane);
}

void VoiceEnvelope::Trigger(int lane, bool hard) {
  stages_.Trigger(lane, hard);
  lists_[lane].Trigger(hard);
  Moved(lane);
}

void VoiceEnvelope::CopyLane(int lane, const VoiceEnvelope& source, int sourceLane) {
  stages_.CopyLane(lane, source.stages_, sourceLane);
  lists_[lane] = source.lists_[sourceLane];
  speedKnown_.Remove(lane);
  Moved(lane);
}

void VoiceEnvelope::Release(int lane) {
  stages_.Release(lane);
  lists_[lane].Release();
  Moved(lane);
}

void VoiceEnvelope::Release(int lane, float seconds) {
  stages_.Release(lane, seconds);
  lists_[lane].Release(seconds);
  Moved(lane);
}

void VoiceEnvelope::ClearLane(int lane) {
  stages_.ClearLane(lane);
  lists_[lane].Reset();
  Moved(lane);
}

LaneSet VoiceEnvelope::TwinLanes(const VoiceEnvelope& leader, LaneSet lanes) const {
  LaneSet twins;
  for (int lane : lanes) {
    if (lists_[lane].IsTwinOf(leader.lists_[lane])) twins.Add(lane);
  }
  return twins;
}

void VoiceEnvelope::Render(int frames, bool eachSample, const VoiceEnvelope* leader, LaneSet twins) {
  if (multiPoint_) {
    RenderLists(frames, eachSample);
    stages_.Advance(frames);
    // The drawn form moves by other steps here than in the stage form.
    changed_ = unsettled_ = LaneSet::All();
  } else {
    RenderEnvelopeSignal(stages_, frames, eachSample, signal_);
    // A drawn form found steady stays so until something but a render moves it. A twin is steady where the leader
    // is, and would take the same steps from the same place to the same place.
    for (int lane : unsettled_) {
      LaneList& list = lists_[lane];
      if (list.IsSteady()) {
        unsettled_.Remove(lane);
        continue;
      }
      if (twins.Has(lane)) {
        list.TakeRunOf(leader->lists_[lane]);
      } else {
        list.Advance(frames);
      }
    }
  }
  modeFade_.Apply(signal_, frames);
  lastLevels_ = signal_[frames - 1];
}

void VoiceEnvelope::RenderLists(int frames, bool eachSample) {
  if (eachSample && !std::ranges::all_of(lists_, &LaneList::IsSteady)) {
    RenderLaneLists8(lists_, signal_.SetMoving(), frames);
  } else {
    signal_.SetSteady(EvaluateLaneLists8(lists_, frames));
  }
}

}  // namespace kvnode
