/*
 * Answers the widgets' questions about parameters, live engine values and macro names by reading
 * the plug-in. The parameter side works with any Plugin, while the engine and macro sides need the
 * Ostralune pointer and give neutral values without it. Values are read afresh at each call, and
 * only the audibility tracker keeps state between calls.
 */
#include "editor/instrument_link.h"

#include <cmath>

#include "editor/help/param_help.h"
#include "model/params/param_info.h"
#include "model/params/param_text.h"
#include "model/routes/param_dests.h"
#include "model/tempo_divisions.h"
#include "plugin/host/plugin.h"
#include "plugin/ostralune.h"

namespace editor {
namespace {

ParamId ToId(int param) { return static_cast<ParamId>(param); }

}  // namespace

// ---- Parameters

bool InstrumentParams::Exists(int param) const { return param >= 0 && param < kNumParams; }

ParamFacts::Range InstrumentParams::GetRange(int param) const {
  // The number is cast without a range check, here and in the other table lookups, so a caller
  // must know that Exists holds for it, as ResolveTooltip does before it asks for a Name.
  const ParamInfo& info = GetParamInfo(ToId(param));
  // A step of 0 marks a continuous parameter, whatever step its table entry holds.
  return {
      .min = info.min, .max = info.max, .step = info.IsStepped() ? info.step : 0, .defaultValue = info.defaultValue};
}

std::string InstrumentParams::Name(int param) const { return GetParamInfo(ToId(param)).name; }

std::string InstrumentParams::DisplayText(int param, double plain) const {
  return ParamDisplayText(ToId(param), plain, plugin_.TextContext());
}

std::string InstrumentParams::Unit(int param) const { return GetParamInfo(ToId(param)).label; }

double InstrumentParams::ToPlain(int param, double normalized) const {
  return GetParamInfo(ToId(param)).FromNormalized(normalized);
}

double InstrumentParams::ToNormalized(int param, double plain) const {
  return GetParamInfo(ToId(param)).ToNormalized(plain);
}

std::optional<ParamFacts::Help> InstrumentParams::HelpFor(int param) const {
  const HelpEntry* entry = ParamHelpLookup(param);
  if (!entry) return std::nullopt;
  return Help{.title = entry->title, .text = entry->text, .category = static_cast<int>(entry->category)};
}

// ---- The engine

int InstrumentLive::ModDestFor(int param) const { return synth_ ? static_cast<int>(ModDestForParam(param)) : 0; }

ModReadout InstrumentLive::Modulation(int destination) const {
  // Destination 0 is what ModDestFor answers without an engine, so it reads as unmodulated here
  // and never reaches the array.
  if (!synth_ || destination <= 0 || destination >= kNumModDests) return {};
  const ModDestReadout& readout = synth_->Engine().Readouts().destinations[static_cast<size_t>(destination)];
  return {.offset = readout.offset, .depth = readout.range, .low = readout.low, .high = readout.high};
}

bool InstrumentLive::EngineAudible() {
  // Without an engine the clock isn't read. The tracker takes the time with the readouts and may
  // change, hence no const.
  return synth_ && audibility_.IsEngineAudible(synth_->Engine().Readouts(), clockMs_());
}

double InstrumentLive::SyncDivisionSeconds(int division) const {
  // The fallback is one second rather than zero, so a caller still gets a positive length.
  if (!synth_ || division <= 0) return 1;
  const EngineReadouts& readouts = synth_->Engine().Readouts();
  return TempoDivisionSeconds(division, readouts.tempoBpm, readouts.beatsPerBar);
}

bool InstrumentLive::IsSwitchedBipolar(int param) const {
  // Needs no engine, only a valid number: the range is tested before the cast.
  return param >= 0 && param < kNumParams && IsBipolarMacro(ToId(param), plugin_.Params());
}

// ---- The macros' names

std::string InstrumentMacros::Name(int slot) const {
  if (!synth_ || slot < 0 || slot >= kSavedMacros) return {};
  return synth_->Sound().Matrix().Drawn().macroNames[static_cast<size_t>(slot)];
}

void InstrumentMacros::SetName(int slot, const std::string& name) {
  if (!synth_ || slot < 0 || slot >= kSavedMacros) return;
  synth_->Sound().Matrix().EditDrawn([&](DrawnSources& drawn) { drawn.macroNames[static_cast<size_t>(slot)] = name; });
  // Each accepted call pushes an undo step, even if the name is the same as before.
  synth_->History().PushMatrixUndoStep(false);
}

int InstrumentMacros::Version() const {
  // The names themselves tell a change, whoever made it: a preset, an undo or another editor.
  if (!synth_) return 0;
  size_t hash = 0;
  // Multiplying by 31 makes the order count: names hashing to 5 and 7 give 5 * 31 + 7 = 162, but
  // swapped 7 * 31 + 5 = 222.
  for (const std::string& name : synth_->Sound().Matrix().Drawn().macroNames)
    hash = hash * 31 + std::hash<std::string>{}(name);
  // Keeping the low 31 bits makes the int non-negative.
  return static_cast<int>(hash & 0x7FFFFFFF);
}

// For any other plug-in both casts give null, which the live and macro parts test for in their
// methods.
InstrumentLink::InstrumentLink(Plugin& plugin, std::function<int64_t()> clockMs)
    : params(plugin),
      live(plugin, dynamic_cast<Ostralune*>(&plugin), std::move(clockMs)),
      macros(dynamic_cast<Ostralune*>(&plugin)) {}

}  // namespace editor
