#pragma once

#include <functional>

#include "editor/widgets/widget.h"

namespace editor {

/// Picks which of the two XMorph crossfaders the VOICE page's slider and its A / B points show. A dot marks a
/// crossfader that is switched on.
class XMorphSelector final : public Widget {
 public:
  XMorphSelector(EditorContext& context, int& selected, std::function<void(int)> onSelect);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

  /// The half of crossfader 1 (0) or 2 (1).
  ui::Rect Half(int crossfader) const;

 private:
  int HalfAt(ui::Point p) const;
  /// The half that shows the pointer over it: the chosen half looks the same with it or without.
  int HoverShown() const;

  int& selected_;
  std::function<void(int)> onSelect_;
  int hover_ = -1;
  int onBits_ = 0;  // bit n: crossfader n + 1 is on, as last drawn
};

/// The outline around the XMorph group, lit while either crossfader is switched on. It ignores the mouse.
class XMorphFrame final : public Widget {
 public:
  explicit XMorphFrame(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  bool IsLit() const { return lit_; }

 private:
  bool lit_ = false;
};

/// Bit n: crossfader n + 1 is switched on.
int XMorphOnBits(EditorContext& context);

}  // namespace editor
