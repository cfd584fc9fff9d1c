#pragma once

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/modulation/knob_context_menu.h"
#include "editor/modulation/modulation_hooks.h"
#include "model/params/param_info.h"
#include "model/routes/param_dests.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "ui/dialogs/menu.h"

namespace test {

/// The parameter table, as the editor's controls see it.
struct TableFacts : editor::ParamFacts {
  static const ParamInfo& Info(int param) { return GetParamInfo(static_cast<ParamId>(param)); }
  bool Exists(int param) const override { return IsParamId(param); }
  Range GetRange(int param) const override {
    return {Info(param).min, Info(param).max, Info(param).IsStepped() ? 1.0 : 0.0, Info(param).defaultValue};
  }
  std::string Name(int param) const override { return Info(param).name; }
  std::string DisplayText(int, double plain) const override { return std::to_string(plain); }
  std::string Unit(int param) const override { return Info(param).label; }
  double ToPlain(int param, double normalized) const override { return Info(param).FromNormalized(normalized); }
  double ToNormalized(int param, double plain) const override { return Info(param).ToNormalized(plain); }
};

/// The real plug-in with its editor, and the modulation services of its window.
struct ModulationRig : testing::Test {
  Host host;
  std::unique_ptr<Plugin> instance = CreatePluginInstance(MakePlug, host);
  Ostralune& plugin = static_cast<Ostralune&>(*instance);
  Editor editor{plugin};
  TableFacts facts;
  editor::EditorContext context{editor.GetScene(), facts};
  kvmoddrag::WindowModulation window{context, plugin};
  kvmoddrag::ModulationHost& modulation = window.Host();
  kvmoddrag::ModulationHooks& hooks = window.Hooks();
  int refreshes = 0;
  kvmoddrag::KnobMenuServices services{modulation, kvmoddrag::RouteCallbacksFor(modulation), [this] { ++refreshes; }};

  /// The tests place their own controls in the editor's window: its header and pages, whose displays move with the
  /// sound, are put out of the way.
  ModulationRig() {
    for (const auto& child : editor.GetScene().Root().Children()) child->SetHidden(true);
  }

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
