#pragma once

#include <array>
#include <bit>

#include "dsp/float8.h"
#include "engine/modulation/adsr_stages.h"

namespace kvnode {

/// One DAHDSR envelope for each of the eight lanes of a voice group. Lanes are 0..7.
class EnvLanes8 {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // The thread that renders the group. The setters cost little when nothing changes.
  void Reset();
  void SetShape(const AdsrShape& shape);
  /// A lane whose times differ from the others' (modulated, or from the note) holds a whole shape of its own, in place
  /// of overrides of the shared times.
  void SetShape(int lane, const AdsrShape& shape) {
    sharedLanes_ &= ~(1u << lane);
    resting_ = false;
    lanes_[lane].SetShape(shape);
  }
  /// A shape that lanes may take with `TakeSharedShape`, which then costs nothing while it stays the same.
  void OfferSharedShape(const AdsrShape& shape);
  void TakeSharedShape(int lane);
  /// The same for each lane in the bits of `lanes`; lanes that hold the shape already cost nothing.
  void TakeSharedShapes(unsigned lanes) {
    for (unsigned left = lanes & ~sharedLanes_; left != 0; left &= left - 1) TakeSharedShape(std::countr_zero(left));
  }
  /// A factor on the lane's speed, limited to 1/48..48.
  void SetTimeScale(int lane, float speed) {
    resting_ = false;
    lanes_[lane].SetSpeed(speed);
  }
  /// A lane's start as it was last worked out: where the lane stood, what it was given and where that took it.
  struct StartEcho {
    bool known = false;
    AdsrStages before, after;
    AdsrShape shape;
    bool hard = false, declick = false;
  };
  /// What `SetShape`, `Trigger` and, with `declick`, `LegatoRefresh` do one after another. A start depends on nothing
  /// but the lane's own state and these inputs, so a lane that stands, to the bit, where the one in `echo` stood, and
  /// is given the same, takes the place that one reached; the lanes of a chord mostly do.
  void StartLane(int lane, const AdsrShape& shape, bool hard, bool declick, StartEcho& echo);
  /// Lets the sustain levels and curves take their settings at once instead of gliding there.
  void RefreshCurves();

  /// A soft trigger of a sounding lane attacks from its level, over at least 2 ms; any other starts from 0.
  void Trigger(int lane, bool hard);
  /// Makes the lane's coming or running attack last at least 2 ms.
  void LegatoRefresh(int lane) {
    resting_ = false;
    lanes_[lane].DeclickAttack();
  }
  void Release(int lane) {
    resting_ = false;
    lanes_[lane].Release();
  }
  /// A smooth fade in place of the release stage, for a stolen voice.
  void Release(int lane, float seconds) {
    resting_ = false;
    lanes_[lane].ReleaseOver(seconds);
  }
  void ClearLane(int lane) {
    resting_ = false;
    lanes_[lane].Clear();
  }
  /// Continues another lane's run, of this envelope or of another group's.
  void CopyLane(int lane, const EnvLanes8& source, int sourceLane) {
    sharedLanes_ &= ~(1u << lane);
    resting_ = false;
    lanes_[lane] = source.lanes_[sourceLane];
  }

  /// The next `samples` levels, 0..1.
  void Render(Float8* out, int samples);
  /// The same without the levels on the way, at little cost; returns the last. A stage that ends within the stretch
  /// hands the rest of it to the next, so a lane lands where as many single samples would have taken it.
  Float8 Advance(int samples);
  /// Every level stays as it is until a setting or a note changes.
  bool IsSteady() const;
  /// Whether a moving lane that stands where the lane before it stands takes that lane's steps instead of its own;
  /// worth it only where several lanes move. Off at first.
  void ShareAlikeLanes(bool share) { shareAlikeLanes_ = share; }

  /// Comparing and copying eight lanes costs about what stepping two moving lanes does: with fewer than this many
  /// moving, a set of lanes steps its own.
  static constexpr int kFewestMovingLanesToShare = 3;
  /// Both hold the same run to the bit, with at least `kFewestMovingLanesToShare` lanes moving: the same calls would
  /// take both to the same levels.
  bool RunsAs(const EnvLanes8& other) const;
  /// Takes the place `other` reached, which held the same run before the calls that brought it there.
  void TakeRunOf(const EnvLanes8& other);

  Float8 Levels() const;
  float Level(int lane) const { return lanes_[lane].Level(); }
  EnvStage Stage(int lane) const { return lanes_[lane].Stage(); }
  /// How far the lane's stage has come, 0..1.
  float Progress(int lane) const { return lanes_[lane].Progress(); }

 private:
  void RenderSegments(Float8* out, int samples) const;
  void StepAlikeLanes(int samples);

  std::array<AdsrStages, kLanes> lanes_;
  AdsrShape shared_;
  /// A bit for each lane that was last given `shared_`, and so would not change if given it again.
  unsigned sharedLanes_ = 0;
  /// The last `Advance` left every lane resting, and nothing else has reached them since: another would change
  /// nothing and return `restLevels_`, and whether they are steady stays `restSteady_`.
  bool resting_ = false, restSteady_ = false;
  bool shareAlikeLanes_ = false;
  Float8 restLevels_{};
};

}  // namespace kvnode
