#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace ui {
class Scene;
}

namespace editor {

/// The press that opened a panel over the pointer. A double click on the button that opens it lands its second press
/// on the panel, where it is no click of its own: it would close the panel at once, choose what lies there or edit it.
class OpeningPress {
 public:
  /// At the opening: the pointer is where the press came.
  void Note(const ui::Scene& scene);
  /// A press at `pos` is the second of the double click that opened the panel.
  bool IsSecondPress(const ui::Scene& scene, ui::Point pos) const;

 private:
  int64_t ms_ = 0;
  ui::Point at_{-1, -1};
  bool noted_ = false;
};

}  // namespace editor
