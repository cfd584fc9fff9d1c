#pragma once

#include "ui/color.h"
#include "ui/control.h"

namespace ui {

/// The grip in the scene's bottom right corner that changes its draw scale.
class ResizeCorner : public Control {
 public:
  struct Colors {
    Color normal, hovered, dragged;
  };

  ResizeCorner(float size, const Colors& colors);

  void Draw(Canvas& canvas) const override;
  bool IsHit(Point pos) const override;
  Cursor CursorAt(Point) const override { return Cursor::Diagonal; }
  void OnAttached() override { Tick(); }
  void Tick() override;
  void OnMouseDown(const MouseEvent&) override { SetDirty(); }
  void OnMouseDrag(const MouseEvent& event) override;
  void OnMouseUp(const MouseEvent&) override { SetDirty(); }

 private:
  float size_;
  Colors colors_;
};

}  // namespace ui
