/*
 * Each tick pins a square to the scene's bottom right corner; only its lower right triangle is
 * drawn and hit, and dragging it rescales the scene.
 */
#include "ui/resize_corner.h"

#include "ui/canvas.h"
#include "ui/scene.h"

namespace ui {

ResizeCorner::ResizeCorner(float size, const Colors& colors) : size_(size), colors_(colors) { SetRedrawsOnHover(true); }

void ResizeCorner::Draw(Canvas& canvas) const {
  const Color color = IsPressed() ? colors_.dragged : IsHovered() ? colors_.hovered : colors_.normal;
  canvas.FillTriangle(Bounds().At(1, 0), Bounds().At(1, 1), Bounds().At(0, 1), color);
}

bool ResizeCorner::IsHit(Point pos) const {
  const Point inside = pos - Bounds().TopLeft();
  // On the diagonal x + y equals the size: at size 16, (10, 6) hits, (5, 5) misses.
  return Bounds().Contains(pos) && inside.x + inside.y >= size_;
}

void ResizeCorner::Tick() { SetBounds(GetScene().Bounds().RightStrip(size_).BottomStrip(size_)); }

void ResizeCorner::OnMouseDrag(const MouseEvent& event) {
  // The scale that brings the gripped point closest to the pointer.
  const Point grip = event.pressPos;
  // Projects the pointer onto the line from the origin through the grip: grip (100, 100), pointer
  // (120, 100) give 22000 / 20000 = 1.1.
  const float factor = (event.pos.x * grip.x + event.pos.y * grip.y) / (grip.x * grip.x + grip.y * grip.y);
  GetScene().SetDrawScale(GetScene().DrawScale() * factor);
}

}  // namespace ui
