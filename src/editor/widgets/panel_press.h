#pragma once

#include <cstdint>
#include <functional>

#include "ui/control.h"
#include "ui/geometry.h"

namespace editor {

/// The press that opened or closed a panel under the pointer. The second press of that double click lands on what the
/// first uncovered, where it is no click of its own: it would close the panel just opened, choose or edit what lies
/// there, or work a control of the page that the closing bared.
class PanelPress {
 public:
  /// At the opening or the closing: the pointer is where the press came.
  void Note(const ui::Scene& scene);
  /// A press at `pos` is the second of the double click that opened or closed the panel.
  bool IsSecondPress(const ui::Scene& scene, ui::Point pos) const;

 private:
  int64_t ms_ = 0;
  ui::Point at_{-1, -1};
  bool noted_ = false;
};

/// Lies over the pages and takes the second press of a double click whose first closed a panel, which would otherwise
/// work the control of the page that the closing bared under the pointer.
class ClosingGuard final : public ui::Control {
 public:
  ClosingGuard(const ui::Rect& bounds, std::function<bool(ui::Point)> isSecondPress)
      : Control(bounds), isSecondPress_(std::move(isSecondPress)) {}
  bool IsHit(ui::Point pos) const override { return isSecondPress_(pos); }

 private:
  std::function<bool(ui::Point)> isSecondPress_;
};

}  // namespace editor
