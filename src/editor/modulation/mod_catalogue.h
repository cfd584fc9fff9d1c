#pragma once

#include <functional>
#include <vector>

#include "model/routes/mod_sources.h"
#include "ui/dialogs/menu.h"

namespace kvmoddrag {

/// A submenu of a catalogue: its title and the ids it offers, in order.
struct CatalogueSection {
  const char* title;
  std::vector<int> ids;
};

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
/// The destination sections of the destination catalogue; a few destinations stand in none.
const std::vector<CatalogueSection>& ModDestinationSections();

/// Appends to `menu` "Off" and the sources in twelve submenus, or the destinations in sections, some of them
/// gathered under a parent ("FX", "Sampler", "Filters", "Envelopes", "LFO", "Arp"). An entry calls `choose` with
/// the id that it stands for; "Off" with 0.
void ModSourceCatalogueMenu(ui::Menu& menu, bool destinations, const std::function<void(int id)>& choose);

}  // namespace kvmoddrag
