#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace editor {

/// How a region of the wavetable editor is drawn.
enum class WtRegionLook { Button, Toggle, Tab, Plain };

/// One element of a page: where it lies, what it says, its help text and what a click on it does. Drawing, hit testing
/// and hover all read the same list, so that none of them can disagree about an element.
struct WtRegion {
  ui::Rect rect;
  std::string label;
  std::string_view help;
  std::function<void()> action;
  WtRegionLook look = WtRegionLook::Button;
  bool selected = false;
  bool enabled = true;
  /// A slider that a press starts dragging; -1 for a plain button.
  int slider = -1;
  /// The layer whose row this is: a right click opens its menu, a double click renames it. -1 for other regions.
  int layer = -1;
  /// Drawn as unavailable while it still takes a click, which then says why it cannot run.
  bool dimmed = false;
  /// The colour that fills a selected toggle of its own family, as each generator and preset has; else the editor's.
  std::optional<ui::Color> accent;
  /// The layer whose visibility or lock icon this is: the left button toggles, the right one opens the row's menu.
  int iconOfLayer = -1;
};

using WtRegions = std::vector<WtRegion>;

/// The topmost region under the point, or null; disabled regions still count, so that they swallow the click.
const WtRegion* HitRegion(const WtRegions& regions, ui::Point point);

/// Rectangles of a row of `count` equal cells from `left` to `right` with `gap` between them.
ui::Rect RowCell(float left, float right, float top, float bottom, int count, int index, float gap);

}  // namespace editor
