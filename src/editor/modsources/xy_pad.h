#pragma once

#include <array>

#include "editor/widgets/widget.h"
#include "model/routes/mod_sources.h"

namespace editor {

/// The parameters that an XY pad's two axes set.
struct XyPadBinding {
  ParamId x, y, on, springBack;
  ModSourceId sourceX, sourceY;  ///< what the axes are as modulation sources
  static XyPadBinding Of(int pad);
};

/// An XY pad: a press or drag puts its point under the pointer and sets both axes, a double click centres it, and
/// with its return switch on it springs back to the centre on release. Switched off, it shows "OFF". Its right-click
/// menu learns a controller for either axis and routes either axis to a destination.
class XyPadControl : public Widget {
 public:
  XyPadControl(EditorContext& context, const ui::Rect& bounds, int pad);

  void Draw(ui::Canvas& canvas) const override;
  /// Moves from automation or MIDI show at most eight times a second; the on switch shows at once.
  bool RedrawsWhenFollowing(int index) const override { return index == kOnValue; }
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  ui::Cursor CursorAt(ui::Point) const override { return ui::Cursor::Crosshair; }

  /// The pad's field, inside its frame and title.
  ui::Rect Field() const;
  /// Where the point lies for the values `x`, `y` (0..1), and the values at a place.
  ui::Point PointOf(double x, double y) const;

 private:
  static constexpr int kOnValue = 2;

  void OpenMenu(ui::Point pos);

  int pad_;
  std::array<double, 2> shown_{0.5, 0.5};  ///< the axes as last drawn
};

}  // namespace editor
