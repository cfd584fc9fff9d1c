#pragma once

#include <optional>
#include <string>

#include "ui/geometry.h"

class SamplerEditing;

namespace ui {
class Control;
}

namespace editor {

/// The zone chosen in the zone matrix, shared by the views that edit it. An index taken under another version of the
/// zone list means nothing.
struct ZoneSelection {
  int zone = -1;
  int version = 0;

  /// The selected zone while its index still means it and it may play now, else -1.
  int Valid(SamplerEditing* sampler) const;
  void Select(SamplerEditing* sampler, int n);
};

/// The keys that the zone matrix shows, for the on-screen keys to draw the same ones while it is zoomed in. One a
/// window.
struct ZoneMatrixView {
  float firstKey = 12, visibleKeys = 96;
  bool shown = false;
  /// The root key of the zone selected in the matrix, which the keys mark; -1 for none.
  int highlightedKey = -1;
};

/// A file that the instrument browser drags over the window, or a piece that the sample view carries, which the zone
/// matrix marks where it would land. One a window.
struct BrowserDrag {
  bool active = false;
  std::string label;
  ui::Point pos;
  /// A carried piece lands on the on-screen keys too, which then mark the key under it; a file only on the matrix.
  bool landsOnKeys = false;
};

/// Asks the zone matrix to draw its mark again for a file or piece carried from `was` to `now` (each empty where none
/// was carried then): where the mark was and where it is, while the pointer is over the matrix; nothing else of it
/// changes.
void MarkCarriedMove(ui::Control* matrix, std::optional<ui::Point> was, std::optional<ui::Point> now);

}  // namespace editor
