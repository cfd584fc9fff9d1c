#pragma once

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/modulation/knob_context_menu.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "ui/dialogs/menu.h"

namespace test {

/// The real plug-in with its editor, and the modulation services of its window.
struct ModulationRig : testing::Test {
  Host host;
  std::unique_ptr<Plugin> instance = CreatePluginInstance(MakePlug, host);
  Ostralune& plugin = static_cast<Ostralune&>(*instance);
  Editor editor{plugin};
  kvmoddrag::PluginModulation modulation{plugin};
  int refreshes = 0;
  kvmoddrag::KnobMenuServices services{modulation, kvmoddrag::RouteCallbacksFor(modulation), [this] { ++refreshes; }};

  ModRouteList& Routes() { return plugin.Engine().Inputs().routes; }
  MidiLearn& Learn() { return plugin.GetPerformance().Learn(); }
  ui::Menu MenuFor(int param) { return kvmoddrag::KnobContextMenu(param, ParamsOf(editor), services); }
  static ui::ParamHost& ParamsOf(Editor& editor) { return editor.GetScene().Params(); }
};

/// The entry at the end of a path of texts; when there is none, fails the test unless it is not `required`.
inline const ui::MenuItem* Entry(const ui::Menu& menu, const std::vector<std::string>& path, bool required = true) {
  const ui::Menu* level = &menu;
  const ui::MenuItem* found = nullptr;
  for (const std::string& text : path) {
    found = nullptr;
    for (const ui::MenuItem& item : level->items)
      if (item.text == text) found = &item;
    if (!found) {
      if (required) ADD_FAILURE() << "no entry " << text;
      return nullptr;
    }
    level = &found->submenu;
  }
  return found;
}

inline void Choose(const ui::Menu& menu, const std::vector<std::string>& path) {
  if (const ui::MenuItem* item = Entry(menu, path); item && item->action) item->action();
}

/// The texts of a menu's entries, titles and separators ("-") included.
inline std::vector<std::string> Texts(const ui::Menu& menu) {
  std::vector<std::string> texts;
  for (const ui::MenuItem& item : menu.items)
    texts.push_back(item.kind == ui::MenuItem::Kind::Separator ? "-" : item.text);
  return texts;
}

}  // namespace test
