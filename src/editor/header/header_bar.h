#pragma once

#include <functional>

#include "ui/control.h"
#include "ui/dialogs/menu.h"

class BinauralLamp;
class CoresButton;
class GlowButton;
class HeaderEmblem;
class HeaderIconButton;
class Ostralune;
class PresetSelector;
class UpdateCheck;
class UpdatePill;
struct AvailableUpdate;

/// The controls of the header bar that the rest of the editor speaks to.
struct HeaderBar {
  HeaderEmblem* emblem = nullptr;
  HeaderIconButton* undo = nullptr;
  HeaderIconButton* redo = nullptr;
  HeaderIconButton* menu = nullptr;
  GlowButton* panic = nullptr;
  GlowButton* drone = nullptr;
  BinauralLamp* binaural = nullptr;
  CoresButton* cores = nullptr;
  UpdatePill* update = nullptr;
  PresetSelector* presets = nullptr;
  /// Null until a family registers it.
  ui::Control* vectoroscope = nullptr;
  ui::Control* scope = nullptr;
  ui::Control* quality = nullptr;
};

namespace editor {
class EditorContext;
}

struct HeaderParts {
  editor::EditorContext& context;
  Ostralune& plugin;
  std::function<ui::Menu()> buildMainMenu;
};

HeaderBar BuildHeader(ui::Control& root, const HeaderParts& parts);
