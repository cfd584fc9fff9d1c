/*
 * Answers questions about a parameter from the parameter table, looked up anew at each call; only
 * the display text also needs the plugin. Exists takes any number, while the others cast theirs
 * unchecked, so it has to be asked first.
 */
#include "editor/shell/synth_param_facts.h"

#include "model/params/param_info.h"
#include "model/params/param_text.h"
#include "plugin/host/plugin.h"

namespace {

ParamId ToId(int param) { return static_cast<ParamId>(param); }

}  // namespace

bool SynthParamFacts::Exists(int param) const { return param >= 0 && param < kNumParams; }

// Step 0 tells the caller that the parameter is continuous.
editor::ParamFacts::Range SynthParamFacts::GetRange(int param) const {
  const ParamInfo& info = GetParamInfo(ToId(param));
  return {
      .min = info.min, .max = info.max, .step = info.IsStepped() ? info.step : 0, .defaultValue = info.defaultValue};
}

std::string SynthParamFacts::Name(int param) const { return GetParamInfo(ToId(param)).name; }

// Expects a plain value; a normalized one goes through ToPlain first.
std::string SynthParamFacts::DisplayText(int param, double plain) const {
  return ParamDisplayText(ToId(param), plain, plugin_.TextContext());
}

std::string SynthParamFacts::Unit(int param) const { return GetParamInfo(ToId(param)).label; }

double SynthParamFacts::ToPlain(int param, double normalized) const {
  return GetParamInfo(ToId(param)).FromNormalized(normalized);
}

double SynthParamFacts::ToNormalized(int param, double plain) const {
  return GetParamInfo(ToId(param)).ToNormalized(plain);
}
