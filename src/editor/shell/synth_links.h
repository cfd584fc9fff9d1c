#pragma once

#include <unordered_map>

#include "editor/editor_context.h"

class ModalOverlays;
class Ostralune;
class Plugin;

// How the editor's controls reach the synthesizer, through the links of the editor context.

/// The parameter table's facts.
class SynthParamFacts final : public editor::ParamFacts {
 public:
  explicit SynthParamFacts(const Plugin& plugin) : plugin_(plugin) {}

  bool Exists(int param) const override;
  Range GetRange(int param) const override;
  std::string Name(int param) const override;
  std::string DisplayText(int param, double plain) const override;
  std::string Unit(int param) const override;
  double ToPlain(int param, double normalized) const override;
  double ToNormalized(int param, double plain) const override;

 private:
  const Plugin& plugin_;
};

/// The engine's modulation readouts and whether it sounds.
class SynthLiveValues final : public editor::LiveValues {
 public:
  static constexpr int64_t kAudibleWithinMs = 400;

  SynthLiveValues(Ostralune& plugin, const ui::Scene& scene) : plugin_(plugin), scene_(scene) {}

  int ModDestFor(int param) const override;
  editor::ModReadout Modulation(int destination) const override;
  /// Voices sound, and the audio thread has rendered within the last 400 ms.
  bool EngineAudible() override;

 private:
  Ostralune& plugin_;
  const ui::Scene& scene_;
  uint64_t blocksSeen_ = 0;
  int64_t lastBlockMs_ = INT64_MIN / 2;
};

/// Paces the animated displays, which rest under an open overlay.
class ShellHooks : public editor::ControlHooks {
 public:
  /// More than this many controls each with a pace of its own are forgotten, and start again.
  static constexpr size_t kMostPacedControls = 4096;

  ShellHooks(const ModalOverlays& overlays, const ui::Scene& scene) : overlays_(overlays), scene_(scene) {}

  bool AnimTickDue(const ui::Control& control, int periodMs) override;
  bool IsCoveredByOverlay(const ui::Control& control) const override;

 private:
  const ModalOverlays& overlays_;
  const ui::Scene& scene_;
  std::unordered_map<const ui::Control*, int64_t> lastBuckets_;
};
