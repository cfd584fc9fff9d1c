#pragma once

#include "editor/header/header_bar.h"
#include "editor/keys/keyboard_strip.h"
#include "editor/shell/pages.h"

namespace editor {
class KVPresetBrowser;
class KVWtEditor;
}  // namespace editor

class AboutOverlay;
class ModDragOverlay;
class PreferencesOverlay;
class TooltipOverlay;

/// The overlays over the whole editor, in drawing order.
struct ShellOverlays {
  editor::KVPresetBrowser* browser = nullptr;
  /// Above the browser and below the others. Null until a family registers it.
  ui::Control* lissajous = nullptr;
  ModDragOverlay* modDrag = nullptr;
  AboutOverlay* about = nullptr;
  PreferencesOverlay* preferences = nullptr;
  TooltipOverlay* tooltips = nullptr;
  editor::KVWtEditor* wavetables = nullptr;
};

/// The controls of the editor's frame that others speak to, from one build of the layout to the next.
struct ShellControls {
  HeaderBar header;
  KeyboardStrip keyboard;
  Pages pages;
  ShellOverlays overlays;
};
