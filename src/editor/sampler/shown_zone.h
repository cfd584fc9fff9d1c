#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kvnode {
struct Zone;
}

namespace editor {

/// What the sample view needs to know of the zone whose sample it shows, taken whenever the zones change. Frames
/// count in the zone's sample; ends are exclusive.
struct ShownZone {
  std::int64_t frames = 0;
  /// The part of the sample that the zone plays: "Samp Start" and "Samp End" count within it.
  std::int64_t regionStart = 0, regionEnd = 0;
  /// The loop the zone brings from its file; -1 when it has none.
  std::int64_t loopStart = -1, loopEnd = -1;
  int loopMode = -1;  ///< -1 not given, 0 none, 1 forward, 2 back and forth.
  std::int64_t loopCrossfade = 0;
  bool reverse = false, streamed = false;

  static ShownZone Of(const kvnode::Zone& zone);
  /// A sample of the sampler's own, or a sliced one: all of it plays, with the sampler's loop.
  static ShownZone Whole(std::int64_t frames);

  bool HasOwnLoop() const { return loopStart >= 0 && loopEnd >= 0; }
  bool operator==(const ShownZone&) const = default;
  /// Where "Samp Start" or "Samp End" at `value` (0..1) lies, as a fraction of the sample; and the value that puts
  /// one at a fraction.
  double RangeFraction(double value) const;
  double RangeValueAt(double fraction) const;
  /// The frames that the zone plays from and to, for "Samp Start" and "Samp End" at these values; never reversed
  /// and never empty.
  std::pair<double, double> PlayedFrames(double start, double end) const;
  /// Where a loop marker lies, as a fraction of the sample: the zone's own loop point, else "Loop Start" or
  /// "Loop End" at `value`, inside the played frames.
  double LoopFraction(double value, bool end, std::pair<double, double> played) const;
  /// The part of the sample shaded as the loop, as fractions from and to: what the loop markers span, held to the
  /// played frames, since only that part of a loop ever sounds. Streamed zones show their loop as it is.
  std::pair<double, double> LoopSpan(double startValue, double endValue, std::pair<double, double> played) const;
  /// 0 no loop, 1 forward, 2 back and forth: the loop as the zone plays it under "Samp Play Mode" `playMode` (0..5)
  /// and "Samp Drum Mode". 0 too when the loop lies outside the played frames, where it never sounds.
  int LoopMode(int playMode, bool drumMode, std::pair<double, double> played, double loopStartValue,
               double loopEndValue) const;
};

/// The zone that an instrument shows until one is played or chosen: among those that the articulation chosen now
/// takes (`chosen[i]`) and whose controllers let them play (`playable[i]`), the one nearest to middle C at a firm
/// touch, a release zone never; when none qualifies the first that is chosen, whatever its controllers; else 0.
int PickDisplayZone(std::span<const kvnode::Zone> zones, const std::vector<bool>& chosen,
                    const std::vector<bool>& playable);

/// The vertical gain that makes a sample whose loudest value is `peak` fill most of the view: 1 to 16.
float ViewGainForPeak(float peak);

}  // namespace editor
