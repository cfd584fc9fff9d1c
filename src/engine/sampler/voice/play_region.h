#pragma once

#include <cstdint>

#include "engine/core/settings/sampler_settings.h"
#include "model/sampler/zone.h"

namespace kvnode {

struct Playhead {
  double position = 0;  ///< Frames.
  int direction = 1;    ///< 1 or -1.
  bool loops = true;    ///< Off for the head that runs on past a loop's end during the crossfade.
};

/// The stretch of a sample that a voice plays, and its loop. All in frames; ends are exclusive.
struct PlayRegion {
  double length = 0;  ///< Of the whole sample.
  double start = 0, end = 0;
  SamplerLoop loop = SamplerLoop::Off;
  double loopStart = 0, loopEnd = 0;
  double crossfade = 0;

  static PlayRegion Of(const Zone& zone, const SamplerSettings& settings);

  bool Loops() const { return loop != SamplerLoop::Off; }
  /// Whether the head reaches the end of the loop within that distance, or without a loop leaves the region.
  bool Passes(const Playhead& head, double distance = 0) const {
    if (!head.loops) return false;
    const double position = head.position + head.direction * distance;
    if (!Loops()) return position >= end || position < start;
    return head.direction > 0 ? position >= loopEnd : position <= loopStart;
  }
  /// Where the head is after that distance, round the loop as often as it takes; without a loop it stops at the end.
  Playhead After(Playhead head, double distance) const;

  bool operator==(const PlayRegion&) const = default;
};

/// `PlayRegion::Of`, kept with the settings it reads and worked out again when any of them differs, or when told that
/// the zone is another. A zone that is played never changes: an edit publishes a new one.
class PlayRegionMemo {
 public:
  const PlayRegion& Of(const Zone& zone, const SamplerSettings& settings);
  /// The next call is for another zone, or for an edited copy of the last one.
  void Forget() { known_ = false; }

 private:
  struct Key {
    std::uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0, loopCrossfade = 0;  ///< Bits.
    SamplerLoop loopMode{};
    bool reverse = false, oneShot = false, drumMode = false;

    bool operator==(const Key&) const = default;
  };

  bool known_ = false;
  Key key_;
  PlayRegion region_;
};

}  // namespace kvnode
