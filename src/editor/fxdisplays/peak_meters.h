#pragma once

#include <array>
#include <functional>

#include "editor/fxdisplays/meter_ballistics.h"
#include "editor/widgets/widget.h"
#include "plugin/audio/level_meters.h"

namespace editor {

/// A small left / right peak meter of the output, on the scale of the MASTER card's meter: as two lanes across (the
/// FX page's strip) or as two thin bars up (beside the VOICE page's master volume). A peak above full scale lights its
/// clip cap until a click. It moves about 30 times a second while there is anything to show, and rests once the
/// output is silent and its bars have fallen.
class PeakMeter : public Widget {
 public:
  enum class Look { Lanes, Bars };
  /// The output's peaks since the previous call.
  using PeakSource = std::function<StereoPeak()>;

  PeakMeter(EditorContext& context, const ui::Rect& bounds, Look look, PeakSource source);

  void Tick() override;
  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

  const MeterChannel& Channel(int channel) const { return channels_[static_cast<size_t>(channel)]; }
  /// Where a lane of the horizontal look lies: 0 left, 1 right.
  ui::Rect LaneRect(int channel) const;

 private:
  void DrawLanes(ui::Canvas& canvas) const;
  void DrawBars(ui::Canvas& canvas) const;
  bool Clipped() const { return channels_[0].Clipped() || channels_[1].Clipped(); }
  /// A thin bar of the upright look: 0 left, 1 right.
  ui::Rect BarRect(int channel) const;
  /// Where each channel's bar and held peak end as drawn, in sixteenths of a unit along the meter (-1 for one not
  /// drawn), and the clip light.
  using Ends = std::array<int, 5>;
  /// Where a bar of the upright look and its held peak are drawn.
  MeterEnds BarEnds(int channel) const;
  Ends DrawnEnds() const;

  Look look_;
  PeakSource source_;
  DrawClock clock_;
  std::array<MeterChannel, 2> channels_;
  Ends shownEnds_{-1, -1, -1, -1, 0};  // when it last marked itself
};

}  // namespace editor
