#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "editor/widgets/widget.h"
#include "model/routes/mod_route.h"
#include "ui/gestures.h"

namespace editor {

/// Where an LFO display shows the part of a wavetable that its LFO sweeps ("WT Start" and "WT End", 0..1): two
/// handles at its right edge, 1 at the top of the plot and 0 at its bottom.
struct WtRangeGeometry {
  static constexpr float kReach = 6;  ///< px above or below a handle that still take it

  ui::Rect bounds;  ///< The LFO display's.

  float Top() const { return bounds.top + 22; }
  float Bottom() const { return bounds.bottom - 10; }
  float Middle() const { return (Top() + Bottom()) / 2; }
  float Y(double value) const;
  /// The value a handle dragged to `y` takes, limited to 0..1.
  double ValueAt(float y) const;

  enum class Handle { None, Start, End };
  /// The handle whose grip strip at the right edge holds `pos`: the nearer one, "WT Start" on a tie.
  Handle HandleAt(ui::Point pos, double start, double end) const;
  /// The thin strip along the right edge where the handles are taken.
  ui::Rect Strip() const { return {bounds.right - 10, bounds.top, bounds.right + 1, bounds.bottom}; }
};

/// The frame a window end shows: 1..`frames`, the nearest to `value` across the table.
int WtFrameNumber(double value, int frames);

/// How many frames an LFO's window counts: the frames of the wavetable of the first oscillator whose position the
/// LFO modulates (at least 2), else 256.
int LfoWtFrameCount(std::span<const ModRoute> routes, int lfo, const std::function<int(int osc)>& oscFrames);

/// The two handles of an LFO's wavetable window, over the right edge of its display. Dragging one sets its end of the
/// window, a double click puts it back to the table's first or last frame; the right button is the display's. While
/// the window is the whole table only the two markers show; otherwise each end draws a dashed line across the plot
/// with the frame it stands for. It lies over its display as a child, so that the display needs nothing of it.
class WtRangeHandles final : public Widget {
 public:
  WtRangeHandles(EditorContext& context, int lfo);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override;
  bool IsHit(ui::Point pos) const override;
  bool HandlesRightClick() const override { return true; }
  ui::Cursor CursorAt(ui::Point) const override { return ui::Cursor::UpDown; }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  /// The handle under the pointer is the value the control stands for, so that its help and value show.
  void OnMouseOver(const ui::MouseEvent& event) override;

  WtRangeGeometry Geometry() const;
  double Start() const;
  double End() const;
  /// The frames of the wavetable that the window spans, as the labels count them.
  int FrameCount() const;

 private:
  ParamId IdOf(WtRangeGeometry::Handle handle) const;
  void FollowRoutes();

  int lfo_;
  WtRangeGeometry::Handle dragged_ = WtRangeGeometry::Handle::None;
  ui::GestureSet gestures_;
  double shownStart_ = -1, shownEnd_ = -1;
  uint32_t routeRevision_ = UINT32_MAX;
  int frames_ = 256;
};

}  // namespace editor
