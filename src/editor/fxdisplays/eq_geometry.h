#pragma once

#include <array>
#include <optional>

#include "engine/effects/equalizer/eq_settings.h"
#include "ui/geometry.h"

// Where the EQ display puts its bands and how a click or a drag changes them. Plain functions of the bounds and the
// bands' settings.
namespace editor {

inline constexpr int kEqBands = kvnode::kNumEqBands;
using EqBands = std::array<kvnode::EqBandSettings, kEqBands>;

/// Peak, shelves and tilt have a gain that matters; the passes and the notch sit on the 0 dB line.
bool IsEqGainType(kvnode::EqBandType type);

/// The plot: 20 Hz to 20 kHz across, ±24 dB up, inside the bounds' frame and its labels.
struct EqPlot {
  static constexpr double kLowestHz = 20, kHighestHz = 20000, kRangeDb = 24;

  explicit EqPlot(const ui::Rect& bounds);

  float X(double hz) const;
  float Y(double db) const;
  /// The frequency and the level at a point; both clamped to the plot.
  double HzAt(float x) const;
  double DbAt(float y) const;

  ui::Rect inner, area;
  float midY;
};

/// Where a band's handle is: on the plot, kept a margin inside the frame, larger for the selected band.
ui::Point EqHandle(const EqPlot& plot, const kvnode::EqBandSettings& band, bool selected);

/// Where a frequency label of that width is centred: under its frequency, or as near as keeps it inside the frame
/// (the top frequency lies at the plot's right edge).
float EqFrequencyLabelCentre(const EqPlot& plot, double hz, float textWidth);

/// The band whose handle lies nearest to the point within 14 px, the lower on a tie; empty for none.
std::optional<int> EqBandAt(const EqPlot& plot, const EqBands& bands, ui::Point point, int draggedBand);

/// Alt-click soloing: the first solo keeps the bands' on-states, a second band soloed over it keeps them still, and
/// soloing the soloed band again gives them back.
class EqSolo {
 public:
  /// The on-states after soloing `band` with the bands as they are now.
  std::array<bool, kEqBands> Toggle(int band, const std::array<bool, kEqBands>& now);
  int Band() const { return band_; }
  /// The user changed the bands in another way: the solo ends where they are.
  void Forget() { band_ = -1; }

 private:
  int band_ = -1;
  std::array<bool, kEqBands> saved_{};
};

}  // namespace editor
