#pragma once

#include <array>
#include <functional>

#include "editor/widgets/widget.h"

namespace editor {

/// The nine-point figure at the header's left end: a black disc with nine points on its rim, the triangle through
/// every third point and the six-point loop through the others. With a click callback it takes the mouse and carries
/// the hint that points to the header's scope; without one the pointer passes through it.
class NinePointFigure : public Widget {
 public:
  static constexpr const char* kHint =
      "Lissajous goniometer (sacred ratio analyzer): click the small scope in the header to open it";
  static constexpr int kPoints = 9;

  NinePointFigure(EditorContext& context, const ui::Rect& bounds, std::function<void()> onClick = {});

  /// The nine points on the disc's rim, point 0 at the top and then clockwise, and the disc's radius.
  struct Layout {
    ui::Point centre;
    float radius = 0;
    std::array<ui::Point, kPoints> points;
  };
  static Layout LayoutFor(const ui::Rect& bounds);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  std::function<void()> onClick_;
};

}  // namespace editor
