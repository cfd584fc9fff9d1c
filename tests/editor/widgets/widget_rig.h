/*
 * Supplies what a control needs to run in a test without an engine or a window: parameter values,
 * facts about them, modulation, hooks and a simulated user. Tests register a parameter once, and
 * the rig fills both the facts and the fake values from it. Values are stored normalized, from 0
 * to 1, and turned into plain numbers by the facts. What controls ask for, such as menus and
 * routes, is recorded in vectors for the tests to read.
 */
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "support/ui/fake_params.h"
#include "support/ui/ui_driver.h"

namespace editor::test {

/// Parameters of any range, linear, with a text of two decimals or of whole numbers when stepped.
class FakeFacts : public ParamFacts {
 public:
  std::map<int, Range> ranges;
  std::map<int, std::string> units, names;
  std::map<int, Help> help;

  bool Exists(int param) const override { return ranges.contains(param); }
  // Throws for a parameter that was not added, as do the conversions below; Exists, Name and Unit
  // accept any number.
  Range GetRange(int param) const override { return ranges.at(param); }
  std::string Name(int param) const override {
    return names.contains(param) ? names.at(param) : "P" + std::to_string(param);
  }
  std::string DisplayText(int param, double plain) const override {
    char text[32];
    // Comes before the test for thousands, so a stepped 1500 reads "1500", while a continuous one
    // reads "1.50 k".
    if (ranges.at(param).step > 0)
      std::snprintf(text, sizeof text, "%.0f", plain);
    else if (std::abs(plain) >= 1000)
      std::snprintf(text, sizeof text, "%.2f k", plain / 1000);
    else
      std::snprintf(text, sizeof text,
                    std::abs(plain) >= 100  ? "%.0f"
                    : std::abs(plain) >= 10 ? "%.1f"
                                            : "%.2f",
                    plain);
    return text;
  }
  std::string Unit(int param) const override { return units.contains(param) ? units.at(param) : std::string(); }
  double ToPlain(int param, double normalized) const override {
    const Range& r = ranges.at(param);
    const double plain = r.min + std::clamp(normalized, 0.0, 1.0) * (r.max - r.min);
    // Steps are counted from the minimum and not from 0: for 1 to 32, a normalized 0.5 is 16.5,
    // which is 15.5 steps up and rounds to 16, giving 17.
    return r.step > 0 ? r.min + std::round((plain - r.min) / r.step) * r.step : plain;
  }
  double ToNormalized(int param, double plain) const override {
    const Range& r = ranges.at(param);
    // A range without width would divide by zero, so it gives 0.
    return r.max > r.min ? std::clamp((plain - r.min) / (r.max - r.min), 0.0, 1.0) : 0;
  }
  std::optional<Help> HelpFor(int param) const override {
    return help.contains(param) ? std::optional(help.at(param)) : std::nullopt;
  }
};

/// An engine whose modulation a test sets.
class FakeLive : public LiveValues {
 public:
  std::map<int, int> destinations;  // parameter to destination
  std::map<int, ModReadout> readouts;
  bool audible = false;

  // Returns 0 for a parameter without a destination, so tests assign other numbers to those that
  // have one.
  int ModDestFor(int param) const override { return destinations.contains(param) ? destinations.at(param) : 0; }
  ModReadout Modulation(int destination) const override {
    return readouts.contains(destination) ? readouts.at(destination) : ModReadout{};
  }
  bool EngineAudible() override { return audible; }
};

/// Counts what the hooks are asked for.
class RecordingHooks : public ControlHooks {
 public:
  std::vector<int> menus;
  // Keeps the parameter's number and opens nothing, so a test sees each request in order.
  void OpenContextMenu(ui::Control&, int param, ui::Point) override { menus.push_back(param); }
};

/// A window-less editor: parameters, their facts, the context and a user.
struct WidgetRig {
  // Members are built in the order of their declaration, so the context receives the scene before
  // it is constructed and may keep the reference but not use it yet.
  explicit WidgetRig(float width = 600, float height = 400) : context(scene, facts), scene(width, height, params) {
    context.SetLive(live);
    context.SetHooks(hooks);
    // The callback holds this, so a rig has to stay at its address; copied or moved, its routes
    // would go to the old one.
    context.routes.addRoute = [this](int source, int destination, float amount) {
      routes.push_back({source, destination, amount});
    };
  }

  /// A parameter of 0..1, or of a range.
  void AddParam(int param, ParamFacts::Range range = {}, double value = 0) {
    facts.ranges[param] = range;
    params.values[param] = value;
    // The range gives its default in plain units, while the parameters expect 0 to 1: a default of
    // 32 in 1 to 32 is stored as 1. The value passed in is already normalized.
    params.defaults[param] = range.max > range.min ? (range.defaultValue - range.min) / (range.max - range.min) : 0;
    // Counts the gaps and not the values: 0 to 4 in steps of 1 is 4.
    if (range.step > 0) params.steps[param] = static_cast<int>(std::lround((range.max - range.min) / range.step));
  }
  double Plain(int param) const { return facts.ToPlain(param, params.Value(param)); }

  struct Route {
    int source, destination;
    float amount;
  };

  ::test::FakeParams params;
  FakeFacts facts;
  FakeLive live;
  RecordingHooks hooks;
  std::vector<Route> routes;
  EditorContext context;  // outlives the controls of the scene
  ui::Scene scene;
  ::test::UiDriver user{scene};
};

}  // namespace editor::test
