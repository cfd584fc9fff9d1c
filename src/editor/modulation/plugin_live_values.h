#pragma once

#include "editor/editor_context.h"
#include "editor/pacing/animation_pacing.h"

class Ostralune;

namespace kvmoddrag {

/// What the window's controls see of the running synthesizer: the destinations of their parameters, the live
/// modulation of those, whether the engine is sounding, the tempo, and the macros' polarity. Editor thread.
class PluginLiveValues final : public editor::LiveValues {
 public:
  /// The scene gives the time.
  PluginLiveValues(Ostralune& plugin, const ui::Scene& scene) : plugin_(plugin), scene_(scene) {}

  int ModDestFor(int param) const override;
  editor::ModReadout Modulation(int destination) const override;
  bool EngineAudible() override;
  double SyncDivisionSeconds(int division) const override;
  bool IsSwitchedBipolar(int param) const override;

 private:
  Ostralune& plugin_;
  const ui::Scene& scene_;
  EngineAudibility audibility_;
};

}  // namespace kvmoddrag
