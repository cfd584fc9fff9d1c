#pragma once

#include <cstdint>

#include "editor/editor_context.h"
#include "editor/pacing/animation_pacing.h"

class Plugin;
class Ostralune;

namespace editor {

/// The parameters' facts and texts, from the parameter table.
class InstrumentParams final : public ParamFacts {
 public:
  explicit InstrumentParams(const Plugin& plugin) : plugin_(plugin) {}

  bool Exists(int param) const override;
  Range GetRange(int param) const override;
  std::string Name(int param) const override;
  std::string DisplayText(int param, double plain) const override;
  std::string Unit(int param) const override;
  double ToPlain(int param, double normalized) const override;
  double ToNormalized(int param, double plain) const override;
  std::optional<Help> HelpFor(int param) const override;

 private:
  const Plugin& plugin_;
};

/// The engine's modulation readouts, its tempo and whether it sounds.
class InstrumentLive final : public LiveValues {
 public:
  /// `synth` may be null, for a plug-in without an engine; nothing is then modulated.
  InstrumentLive(const Plugin& plugin, Ostralune* synth, std::function<int64_t()> clockMs)
      : plugin_(plugin), synth_(synth), clockMs_(std::move(clockMs)) {}

  int ModDestFor(int param) const override;
  ModReadout Modulation(int destination) const override;
  bool EngineAudible() override;
  double SyncDivisionSeconds(int division) const override;
  bool IsSwitchedBipolar(int param) const override;

 private:
  const Plugin& plugin_;
  Ostralune* synth_;
  std::function<int64_t()> clockMs_;
  EngineAudibility audibility_;
};

/// The names that the user gives the macros, kept with the sound.
class InstrumentMacros final : public MacroNames {
 public:
  explicit InstrumentMacros(Ostralune* synth) : synth_(synth) {}

  std::string Name(int slot) const override;
  void SetName(int slot, const std::string& name) override;
  int Version() const override;

 private:
  Ostralune* synth_;
};

/// What the widgets of one editor see of its instrument. Editor thread; the plug-in outlives it.
struct InstrumentLink {
  InstrumentLink(Plugin& plugin, std::function<int64_t()> clockMs);

  InstrumentParams params;
  InstrumentLive live;
  InstrumentMacros macros;
};

}  // namespace editor
