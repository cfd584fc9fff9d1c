#pragma once

#include "editor/editor_context.h"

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
