/*
 * Offers modulation sources and destinations as menus in two forms. One is a fixed table of
 * labelled sources for a knob's context menu; the other fills a caller's menu from the model's own
 * groups and reports the chosen id through a callback. The table stays data, so whoever shows it
 * decides what a choice does, while the second form binds the action into each entry as it is
 * built.
 */
#include "editor/modulation/mod_catalogue.h"

#include <string_view>

#include "model/routes/mod_dests.h"
#include "model/routes/route_groups.h"

namespace kvmoddrag {
namespace {

using enum ModSourceId;

}  // namespace

const std::vector<KnobMenuSection>& ModSourceMenuSections() {
  // Built on the first call and kept until the program ends, so callers may hold the reference and
  // the label pointers in it.
  static const std::vector<KnobMenuSection> sections = {
      {"LFO",
       {{"LFO 1", Lfo1},
        {"LFO 2", Lfo2},
        {"LFO 3", Lfo3},
        {"LFO 4", Lfo4},
        {"LFO 5", Lfo5},
        {"LFO 6", Lfo6},
        {"LFO 7", Lfo7},
        {"LFO 8", Lfo8}}},
      {"Envelope",
       {{"Env 1 (Amp)", Env1}, {"Env 2", Env2}, {"Env 3", Env3}, {"Env 4", Env4}, {"Env 5", Env5}, {"Env 6", Env6}}},
      {"Macro", {{"Macro 1", Macro1}, {"Macro 2", Macro2}, {"Macro 3", Macro3}, {"Macro 4", Macro4}}},
      {"XMorph", {{"XMorph A", XMorphA}, {"XMorph B", XMorphB}, {"XMorph 2 A", XMorph2A}, {"XMorph 2 B", XMorph2B}}},
      {"Arp",
       {{"Arp 1 Mod 1", Arp1Mod1},
        {"Arp 1 Mod 2", Arp1Mod2},
        {"Arp 1 Mod 3", Arp1Mod3},
        {"Arp 1 Mod 4", Arp1Mod4},
        {"Arp 2 Mod 1", Arp2Mod1},
        {"Arp 2 Mod 2", Arp2Mod2},
        {"Arp 2 Mod 3", Arp2Mod3},
        {"Arp 2 Mod 4", Arp2Mod4}}},
      {"Performance",
       {{"Velocity", Velocity},
        {"Mod Wheel", ModWheel},
        {"Aftertouch", Aftertouch},
        {"Pitch Bend", PitchBend},
        {"Expression", Expression}}},
      {"Random",
       {{"Random 1", Random1},
        {"Random 2", Random2},
        {"Random 3", Random3},
        {"Random 4", Random4},
        {"Random per Note", RandomPerNote}}},
      {"Audio In", {{"Audio Pitch", AudioPitch}, {"Audio Conf", AudioConfidence}, {"Audio Env", AudioEnvelope}}},
  };
  return sections;
}

void ModSourceCatalogueMenu(ui::Menu& menu, bool destinations, const std::function<void(int id)>& choose) {
  // The callback and the id are captured by value: an entry is chosen after this function has
  // returned, when a reference to `choose` could dangle.
  const auto item = [&choose](ui::Menu& into, const char* text, int id) {
    into.Add(text, [choose, id] { choose(id); });
  };
  item(menu, "Off", 0);
  if (!destinations) {
    for (const ModSourceGroup& group : ModSourceGroups()) {
      ui::Menu submenu;
      for (const ModSourceId source : group.sources) item(submenu, ModSourceName(source), static_cast<int>(source));
      menu.AddSubmenu(group.title, std::move(submenu));
    }
    return;
  }

  // Sections are gathered under their parents first, so that each parent takes its place at its first section.
  struct Entry {
    // Borrowed from the group tables, not copied; it has to last only until the loop at the end
    // has handed it to the menu.
    const char* title;
    ui::Menu menu;
  };
  std::vector<Entry> top;
  for (const ModDestGroup& group : ModDestGroups()) {
    ui::Menu submenu;
    for (const ModDestId destination : group.destinations)
      item(submenu, ModDestName(destination), static_cast<int>(destination));
    if (!group.parent) {
      top.push_back({group.title, std::move(submenu)});
      continue;
    }
    // Titles are compared as text, since two groups may name the same parent through different
    // pointers.
    auto existing = std::ranges::find_if(
        top, [&](const Entry& entry) { return std::string_view(entry.title) == std::string_view(group.parent); });
    // Inserting may move the vector's storage, so the iterator is taken again from `insert`. A
    // parent first named by the third group thus stands third if the two before it were separate
    // entries, and later children join it there.
    if (existing == top.end()) existing = top.insert(top.end(), {group.parent, {}});
    existing->menu.AddSubmenu(group.title, std::move(submenu));
  }
  for (Entry& entry : top) menu.AddSubmenu(entry.title, std::move(entry.menu));
}

}  // namespace kvmoddrag
