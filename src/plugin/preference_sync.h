#pragma once

#include <memory>

#include "files/library/preferences.h"

class Performance;
struct RenderConditions;

/// Keeps one instance in step with the preferences that concern its sound and its MIDI, which other instances and
/// other processes may change too. Main thread.
class PreferenceSync {
 public:
  PreferenceSync(Performance& performance, RenderConditions& conditions);
  /// Stores what was learned since the last tick.
  ~PreferenceSync();

  Preferences& Stored() { return *preferences_; }
  void Tick();

  /// 0 Eco, 1 Normal, 2 High: for this instance at once, for the others at their next look at the preferences.
  void SetEngineQuality(int quality);
  /// Stops the helper threads when they run, else starts as many as suit the machine; returns their number.
  int ToggleMultiCore();

 private:
  static constexpr int kTicksBetweenPolls = 30;

  void StoreLearnedControllers();
  void Apply();

  Performance& performance_;
  RenderConditions& conditions_;
  std::shared_ptr<Preferences> preferences_;
  int ticksSincePoll_ = 0;
};
