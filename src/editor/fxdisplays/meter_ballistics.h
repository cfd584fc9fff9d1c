#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "ui/geometry.h"
#include "ui/paint.h"

namespace ui {
class Canvas;
}

// How the level meters move: their scale, and bars that fall and peaks that hold between draws. Editor thread.

inline constexpr float kMeterSilentDb = -48, kMeterFloorDb = -49, kMeterTopDb = 6;

/// 20 log10, or -49 for anything at or below 1e-6.
float MeterLinToDb(float gain);
/// The share of a meter's length that a level fills: -48 dB to +6 dB along a power curve.
float MeterFill(float db);
/// Where a level lies in a vertical meter (0 dB near the top) or a horizontal one.
float MeterDbToY(float db, const ui::Rect& meter);
float MeterDbToX(float db, const ui::Rect& meter);

/// Where a bar and its held peak's line are drawn, from where their levels lie along the meter (NaN for one not
/// drawn): by sixteenths of a unit, and a bar's end under the line, which hides all but a trace of so small a move, by
/// halves. So a level that wavers within a step draws nothing new, and each step drawn shows.
struct MeterEnds {
  float bar, hold;
  /// In sixteenths of a unit, -1 for one not drawn.
  std::array<int, 2> Steps() const;
};
MeterEnds DrawnMeterEnds(float bar, float hold);

/// The level colours along a meter from its silent end to its top: teal to 0.7 of the way, amber, then red. They go
/// by place, not by level.
ui::Paint MeterLevelPaint(ui::Point silentEnd, ui::Point top);

/// The seconds between two draws: 0 on the first, and never more than a quarter of a second.
class DrawClock {
 public:
  float Step(int64_t nowNs);
  /// The next step is a first one again.
  void Restart() { last_.reset(); }

 private:
  std::optional<int64_t> last_;
};

/// One channel: the bar falls at 24 dB a second, the peak holds for 1.5 s and then falls at 20 dB a second, and the
/// clip light stays on from a peak above full scale until it is cleared.
class MeterChannel {
 public:
  void Update(float linearPeak, float seconds);
  void ClearClip() { clipped_ = false; }
  /// Forgets the bar and the held peak, as for a meter that comes back into sight and shows the present; the clip
  /// light stays until it is cleared.
  void Restart() {
    bar_ = hold_ = kMeterFloorDb;
    heldFor_ = 0;
  }

  float Bar() const { return bar_; }
  float Hold() const { return hold_; }
  bool Clipped() const { return clipped_; }
  /// Nothing to draw: bar and hold at or below the silent level.
  bool Silent() const { return bar_ <= kMeterSilentDb && hold_ <= kMeterSilentDb; }

 private:
  float bar_ = kMeterFloorDb, hold_ = kMeterFloorDb, heldFor_ = 0;
  bool clipped_ = false;
};

/// A level that follows its target over about 0.3 s.
inline float Smoothed(float value, float target, float seconds) {
  constexpr float kSeconds = 0.3f;
  return value + (target - value) * std::min(seconds / kSeconds, 1.0f);
}

/// One channel's horizontal lane: its track in `track` and `edge`, the level from the left and the held peak.
void DrawMeterLane(ui::Canvas& canvas, const ui::Rect& lane, const MeterChannel& meter, ui::Color track,
                   ui::Color edge);
/// Where such a lane shows the channel's bar and held peak end, in sixteenths of a unit (-1 for one not drawn): a
/// change of the channel that leaves them as they are moves nothing on the screen.
std::array<int, 2> MeterLaneEnds(const ui::Rect& lane, const MeterChannel& meter);
/// The marks at -24, -12, -6 and 0 dB in the gap between a left lane above and a right one below; 0 dB stands out.
void DrawMeterLaneTicks(ui::Canvas& canvas, const ui::Rect& left, const ui::Rect& right, ui::Color tick,
                        ui::Color zeroTick);
