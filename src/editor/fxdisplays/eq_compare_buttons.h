#pragma once

#include "editor/widgets/widget.h"

struct EqCompare;

namespace editor {

/// "A" and "B" for the equalizer: a click on the other one keeps the current settings in the one being left and
/// brings back the other's, or starts it as a copy; a right click empties one.
class EqCompareButtons : public Widget {
 public:
  EqCompareButtons(EditorContext& context, const ui::Rect& bounds);

  /// Follows the compare, which a new sound sets back to A.
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  bool HandlesRightClick() const override { return true; }

 private:
  EqCompare* Compare() const { return Context().Links().eqCompare; }
  void Capture(int slot);
  void Recall(int slot);
  /// The button lit now: A without a compare.
  int ActiveNow() const;

  int shownActive_ = 0;  ///< the button lit when the buttons were last marked: what they draw
};

}  // namespace editor
