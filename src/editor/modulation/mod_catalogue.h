#pragma once

#include <functional>
#include <vector>

#include "model/routes/mod_sources.h"
#include "ui/dialogs/menu.h"

namespace kvmoddrag {

/// A submenu of sources in a knob's context menu, with labels of its own.
struct KnobMenuSection {
  struct Item {
    const char* label;
    ModSourceId source;
  };
  const char* title;
  std::vector<Item> items;
};

/// The eight source submenus of a knob's context menu.
const std::vector<KnobMenuSection>& ModSourceMenuSections();

/// Appends to `menu` "Off" and the sources in their twelve groups, or the destinations in their groups, some of them
/// gathered under their parent (`ModSourceGroups`, `ModDestGroups`). An entry calls `choose` with
/// the id that it stands for; "Off" with 0.
void ModSourceCatalogueMenu(ui::Menu& menu, bool destinations, const std::function<void(int id)>& choose);

}  // namespace kvmoddrag
