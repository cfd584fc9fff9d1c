#pragma once

#include <array>
#include <functional>
#include <memory>

#include "editor/pages/display_kind.h"
#include "ui/control.h"

namespace editor {

class EditorContext;

/// Makes the displays of one window by kind: a family registers how it makes each of its kinds, and a page, the simple
/// view or another display asks for one by kind and index. Editor thread.
class DisplayRegistry {
 public:
  /// Makes one display with empty bounds, bound to what the index names; null where the index names nothing. The
  /// display reaches the instrument through `context.Links()`.
  using Maker = std::function<std::unique_ptr<ui::Control>(EditorContext& context, int index)>;

  /// Replaces what was registered for the kind.
  void Register(DisplayKind kind, Maker maker);
  bool Has(DisplayKind kind) const;
  /// Null for a kind that nobody registered.
  std::unique_ptr<ui::Control> Make(EditorContext& context, DisplayKind kind, int index = 0) const;

 private:
  std::array<Maker, kDisplayKindCount> makers_;
};

/// Registers the kinds of every family; each family's function lives in its own folder.
void RegisterAllDisplays(DisplayRegistry& registry);

/// Adds the display of a kind to `parent`, with empty bounds until it is placed: the control, or null when the kind
/// makes none.
/// `Place` and `Park` take null, so a page places its displays whether their families have landed or not.
ui::Control* AddDisplay(EditorContext& context, ui::Control& parent, DisplayKind kind, int index = 0);

}  // namespace editor
