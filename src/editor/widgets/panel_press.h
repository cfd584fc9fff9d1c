#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace ui {
class Scene;
}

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

}  // namespace editor
