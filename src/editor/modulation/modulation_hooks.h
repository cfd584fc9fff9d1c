#pragma once

#include <functional>
#include <optional>

#include "editor/editor_context.h"
#include "editor/instrument_link.h"
#include "editor/modulation/knob_context_menu.h"
#include "editor/modulation/modulation_host.h"
#include "editor/pacing/animation_pacing.h"

namespace kvmoddrag {

/// What a window's controls reach through their hooks: the shared context menu of a parameter, and whether an
/// overlay covers a live display, which the context's pacer asks. One for each window, made after its context and
/// ended before it.
class ModulationHooks final : public editor::ControlHooks {
 public:
  /// Installs itself and the host's route edits into the context.
  ModulationHooks(editor::EditorContext& context, ModulationHost& host);
  ~ModulationHooks() override;
  ModulationHooks(const ModulationHooks&) = delete;
  ModulationHooks& operator=(const ModulationHooks&) = delete;

  void OpenContextMenu(ui::Control& control, int param, ui::Point pos) override;
  bool AnimTickDue(const ui::Control& control, int periodMs) override;
  bool IsCoveredByOverlay(const ui::Control& control) const override;

  /// Set by the shell: whether its open overlays hide the whole of an area of the window.
  std::function<bool(const ui::Rect&)> overlaysCover;

 private:
  editor::EditorContext& context_;
  KnobMenuServices services_;
};

/// All that one window of the synthesizer needs for modulation: the plug-in's routes and learned controllers behind
/// the window's hooks, and its live values. Made after the window's context and ended before it.
class WindowModulation {
 public:
  WindowModulation(editor::EditorContext& context, Ostralune& plugin);
  ~WindowModulation() {
    static editor::LiveValues none;
    context_.SetLive(none);
  }
  WindowModulation(const WindowModulation&) = delete;
  WindowModulation& operator=(const WindowModulation&) = delete;

  ModulationHost& Host() { return host_; }
  ModulationHooks& Hooks() { return hooks_; }
  editor::InstrumentLive& Live() { return live_; }

 private:
  editor::EditorContext& context_;
  PluginModulation host_;
  ModulationHooks hooks_;
  editor::InstrumentLive live_;
};

}  // namespace kvmoddrag
