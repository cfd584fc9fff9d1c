#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/modulation/env_lanes8.h"
#include "engine/modulation/lane_list.h"
#include "engine/voice/lane_crossfade.h"

namespace kvnode {

/// Moves eight envelopes on by a chunk: sample by sample if that is asked for and they move, else in one step.
void RenderEnvelopeSignal(EnvLanes8& envelope, int frames, bool eachSample, LaneSignal& out);

/// One of the six envelopes for the lanes of a group. Its stage form and its drawn form both keep running, so that the
/// mode can be switched under a sounding note. The thread that renders the group calls everything but `Prepare` and
/// `Lead`.
class VoiceEnvelope {
 public:
  void Prepare(double sampleRate);
  /// Makes this the leader of `followers`, whose drawn forms may take its place (see `Render`). Each must stay where
  /// it is while the two live.
  void Lead(std::span<VoiceEnvelope> followers);
  void Reset();

  /// Crossfades to the other form when `fade` is set.
  void SetMultiPoint(bool multiPoint, bool fade);
  /// A null shape stands for the default one. Costs nothing while version and time unit stay the same.
  void SetPoints(const MultiPointEnvData* shape, int version, float secondsPerUnit);
  void SetShape(int lane, const AdsrShape& shape) { stages_.SetShape(lane, shape); }
  void OfferSharedShape(const AdsrShape& shape) { stages_.OfferSharedShape(shape); }
  void TakeSharedShape(int lane) { stages_.TakeSharedShape(lane); }
  void SetSpeed(int lane, float speed);
  void RefreshCurves() { stages_.RefreshCurves(); }
  void ShareAlikeLanes(bool share) { stages_.ShareAlikeLanes(share); }

  void Trigger(int lane, bool hard);
  /// `SetShape`, `Trigger` and, with `declick`, `LegatoRefresh`, through `EnvLanes8::StartLane`.
  void StartLane(int lane, const AdsrShape& shape, bool hard, bool declick, EnvLanes8::StartEcho& echo);
  void LegatoRefresh(int lane) { stages_.LegatoRefresh(lane); }
  void CopyLane(int lane, const VoiceEnvelope& source, int sourceLane);
  void Release(int lane);
  void Release(int lane, float seconds);
  void ClearLane(int lane);

  void Render(int frames, bool eachSample) { Render(frames, eachSample, {}); }
  /// The same, but the drawn form of each lane in `twins` takes the place that the leader's reached in this chunk's
  /// render, which went before; both must be in the stage form, and each such lane a twin of the leader's. It takes
  /// that place only when anything but a render is to read or move either of the two. With `stagesTwin`, which
  /// rendered this chunk before with the same `eachSample` and of which `StagesRunAs` held before that, the stage form
  /// and the levels are taken from it instead of being worked out again.
  void Render(int frames, bool eachSample, LaneSet twins, const VoiceEnvelope* stagesTwin = nullptr);
  /// Both are in the stage form, which runs alike in both, and `other`'s levels come out of it unchanged.
  bool StagesRunAs(const VoiceEnvelope& other) const {
    return !multiPoint_ && !other.multiPoint_ && !other.modeFade_.IsRunning() && stages_.RunsAs(other.stages_);
  }
  bool IsMultiPoint() const { return multiPoint_; }
  /// A hint that the last render left its levels where they were, and nothing else moved it since: in the stage form,
  /// with steady levels. Its drawn form may still run on, which `AdvanceDrawnForm` does alone.
  bool LooksSettled() const { return !multiPoint_ && !changed_.Any() && signal_.IsSteady(); }
  /// What a render in the stage form does to the drawn form, with `twins` as `Render` takes them: all that it reads or
  /// writes of `DrawnBytes`.
  void AdvanceDrawnForm(int frames, LaneSet twins) {
    // Nothing moves once every lane has been found steady or following, which lasts until a call between chunks.
    if (unsettled_.Any()) AdvanceUnsettled(frames, twins);
  }
  /// The drawn form's places, and which lanes may still move. In the stage form nothing in a chunk reads them but
  /// `AdvanceDrawnForm`, unless something else of the envelope changes with it: a switch to the drawn form, new nodes
  /// or speeds, a trigger, or a twin lane that stops following.
  std::span<const std::byte> DrawnBytes() const {
    return {reinterpret_cast<const std::byte*>(&lists_), reinterpret_cast<const std::byte*>(&unsettled_ + 1)};
  }
  /// The lanes whose drawn form anything but a render in the stage form moved since the last call.
  LaneSet TakeChangedLanes() {
    const LaneSet changed = changed_;
    changed_ = {};
    return changed;
  }
  /// Of `lanes`, those whose drawn form holds what the leader's holds, bit for bit.
  LaneSet TwinLanes(LaneSet lanes) const;
  /// The levels of the chunk rendered last.
  const LaneSignal& Signal() const { return signal_; }
  /// `Signal`, which `Render` writes first, and which nothing in a chunk reads before it.
  std::span<const std::byte> SignalBytes() const { return std::as_bytes(std::span(&signal_, 1)); }

  EnvStage Stage(int lane) const { return multiPoint_ ? lists_[lane].Stage() : stages_.Stage(lane); }
  float Level(int lane) const { return multiPoint_ ? lists_[lane].Level() : stages_.Level(lane); }
  float Progress(int lane) const { return multiPoint_ ? lists_[lane].Progress() : stages_.Progress(lane); }

 private:
  void RenderLists(int frames, bool eachSample);
  void AdvanceUnsettled(int frames, LaneSet twins);
  /// Before anything but a render reads or moves the lane's drawn form, in this envelope or in the leader.
  void BeforeListChange(int lane);
  void BeforeListsChange();
  /// Gives the lane's drawn form the place of the leader's, if it is only kept there.
  void TakeLeadersRun(int lane);
  void TakeLeadersRuns();
  void Moved(int lane) {
    changed_.Add(lane);
    unsettled_.Add(lane);
  }

  EnvLanes8 stages_;
  // These two together: see `DrawnBytes`.
  LaneLists8 lists_;
  LaneSet unsettled_ = LaneSet::All();  ///< The lanes whose drawn form may not be steady.
  bool multiPoint_ = false;

  int pointsVersion_ = 0;
  float pointsSecondsPerUnit_ = 0;                   ///< 0 until points were taken.
  const MultiPointEnvData* pointsSource_ = nullptr;  ///< Only compared.

  /// The first envelope, whose drawn form its twins follow; null for the first itself.
  VoiceEnvelope* leader_ = nullptr;
  std::span<VoiceEnvelope> followers_;
  /// The twin lanes whose drawn form holds an old place: theirs is the leader's, whose run it would have copied.
  LaneSet behind_;

  LaneSet changed_ = LaneSet::All();
  std::array<std::uint32_t, kLanes> givenSpeed_{};  ///< The bits of each lane's last speed, where it is known.
  LaneSet speedKnown_;

  LaneSignal signal_;
  Float8 lastLevels_{};
  LaneCrossfade modeFade_;
};

}  // namespace kvnode
