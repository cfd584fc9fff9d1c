#pragma once

#include "editor/widgets/widget.h"

namespace editor {

/// The parameters that an XY pad's two axes set.
struct XyPadBinding {
  ParamId x, y, on, springBack;
  static XyPadBinding Of(int pad);
};

/// An XY pad: a press or drag puts its point under the pointer and sets both axes, a double click centres it, and
/// with its return switch on it springs back to the centre on release. Switched off, it shows "OFF".
class XyPadControl : public Widget {
 public:
  XyPadControl(EditorContext& context, const ui::Rect& bounds, int pad);

  void Draw(ui::Canvas& canvas) const override;
  void OnValueChanged(int) override { SetDirty(); }
  void OnMouseDown(const ui::MouseEvent& event) override { OnMouseDrag(event); }
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  ui::Cursor CursorAt(ui::Point) const override { return ui::Cursor::Crosshair; }

  /// The pad's field, inside its frame and title.
  ui::Rect Field() const;
  /// Where the point lies for the values `x`, `y` (0..1), and the values at a place.
  ui::Point PointOf(double x, double y) const;

 private:
  int pad_;
};

}  // namespace editor
