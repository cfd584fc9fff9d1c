/*
 * Builds the right-click menu of one parameter from a snapshot of the routes and the current
 * parameter values. Each entry wraps its action so that the refresh runs after it. Route removals
 * go through the host or the callbacks, macro polarity through the parameter host, and MIDI learn
 * entries are appended by the shared helper.
 */
#include "editor/modulation/knob_context_menu.h"

#include <cmath>
#include <cstdio>

#include "editor/modulation/midi_learn_entries.h"
#include "editor/modulation/mod_catalogue.h"
#include "model/params/param_ids.h"
#include "model/routes/param_dests.h"
#include "ui/scene.h"

namespace kvmoddrag {
namespace {

constexpr size_t kMaxRouteText = 127;
constexpr ParamId kFirstMacro = kEnergy, kLastMacro = kMove;

// An amount of -0.256 is rounded to "-26%", and a positive one keeps its plus sign. snprintf cuts
// the first part at 127 characters; the suffixes can exceed that again, hence the second cut at
// the end.
std::string RouteText(const ModRoute& route) {
  char text[kMaxRouteText + 1];
  std::snprintf(text, sizeof text, "%s   %+d%%", ModSourceName(route.source),
                static_cast<int>(std::lround(route.amount * 100)));
  std::string line = text;
  if (route.depthSource != ModSourceId::Off) line += std::string("  (depth: ") + ModSourceName(route.depthSource) + ")";
  if (route.disabled) line += "  (off)";
  if (line.size() > kMaxRouteText) line.resize(kMaxRouteText);
  return line;
}

/// Sources that any route reads, as its own or for its depth.
std::array<bool, kNumModSources> SourcesInUse(const std::vector<ModRoute>& routes) {
  std::array<bool, kNumModSources> used{};
  for (const ModRoute& route : routes) {
    // A route without a destination modulates nothing, so its sources do not count as used.
    if (route.destination == ModDestId::Off) continue;
    used[Index(route.source)] = true;
    used[Index(route.depthSource)] = true;
  }
  return used;
}

void SetFromUser(ui::ParamHost& params, int param, double value) {
  params.BeginEdit(param);
  params.Edit(param, value);
  params.EndEdit(param);
}

/// Switches a macro between 0..1 and -1..1; one switched on at its very bottom moves to its middle, which is 0.
void ToggleMacroBipolar(ui::ParamHost& params, int macro) {
  // The polarity switches must have consecutive ids in the order of the macros: the third macro,
  // offset 2, uses kMacro1Bipolar + 2.
  const int bipolar = kMacro1Bipolar + (macro - kFirstMacro);
  const bool on = params.Value(bipolar) < 0.5;
  SetFromUser(params, bipolar, on ? 1 : 0);
  // Without this a macro resting at 0 would jump to -1 when made bipolar. One at 0.2 is left there
  // and then stands for -0.6.
  if (on && params.Value(macro) <= 1e-9) SetFromUser(params, macro, 0.5);
}

}  // namespace

// Entries hold `params` and the host by reference, so both must outlive the menu; the callbacks
// and the refresh are copied, so `services` itself need not.
ui::Menu KnobContextMenu(int param, ui::ParamHost& params, const KnobMenuServices& services) {
  ui::Menu menu;
  const auto after = [refresh = services.refreshAll] {
    if (refresh) refresh();
  };
  const auto add = [&after](ui::Menu& into, std::string text, std::function<void()> act) -> ui::MenuItem& {
    return into.Add(std::move(text), [act = std::move(act), after] {
      act();
      after();
    });
  };
  const ModDestId destination = ModDestForParam(param);
  ModulationHost& host = services.host;
  const std::vector<ModRoute> routes = host.Routes().CopyModRoutes();

  menu.AddTitle("Modulate with");
  if (destination != ModDestId::Off) {
    bool listed = false;
    for (int index = 0; index < static_cast<int>(routes.size()); ++index) {
      const ModRoute& route = routes[index];
      if (route.destination != destination || route.source == ModSourceId::Off) continue;
      if (!listed) menu.AddTitle("Active Mods");
      listed = true;
      ui::Menu line;
      // The index belongs to the snapshot taken when the menu was built, so the source and
      // destination go along with it to identify the route. RoutesEdited runs only if the removal
      // reports success.
      add(line, "Remove", [&host, index, source = route.source, destination] {
        if (RemoveListedRoute(host.Routes(), index, source, destination)) host.RoutesEdited();
      });
      menu.AddSubmenu(RouteText(route), std::move(line));
    }
    if (listed) menu.AddSeparator();
    add(menu, listed ? "Remove All Modulation" : "Remove Modulation",
        [remove = services.callbacks.removeRoutesTo, destination] {
          if (remove) remove(Index(destination));
        });
  }
  if (param >= kFirstMacro && param <= kLastMacro)
    add(menu, "Bipolar (-1 to +1)", [&params, param] {
      ToggleMacroBipolar(params, param);
    }).Checked(params.Value(kMacro1Bipolar + (param - kFirstMacro)) >= 0.5);
  AppendMidiLearnEntries(menu, host.Learn(), param, false, after);

  if (destination == ModDestId::Off) return menu;
  menu.AddSeparator();
  // A tick means that some route uses the source, whatever its destination, not that it modulates
  // this parameter.
  const auto used = SourcesInUse(routes);
  for (const KnobMenuSection& section : ModSourceMenuSections()) {
    ui::Menu submenu;
    for (const KnobMenuSection::Item& item : section.items)
      add(submenu, item.label, [addRoute = services.callbacks.addRoute, source = item.source, destination] {
        if (addRoute) addRoute(Index(source), Index(destination), editor::kDroppedRouteAmount);
      }).Checked(used[Index(item.source)]);
    menu.AddSubmenu(section.title, std::move(submenu));
  }
  return menu;
}

}  // namespace kvmoddrag
