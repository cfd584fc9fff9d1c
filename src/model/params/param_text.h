#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/params/param_ids.h"

class ParamValues;

/// What the text of a value depends on besides the value.
struct ParamTextContext {
  /// A few displays follow a switch, as a macro follows its bipolar switch.
  const ParamValues& values;
  /// The wavetable library's name of an entry; empty outside the library. Without it the built-in names are shown.
  std::function<std::string(int index)> waveName = nullptr;
};

// Any thread but the audio thread.

/// True for a macro whose bipolar switch is on: its 0 to 1 is then shown and typed as -1 to +1.
bool IsBipolarMacro(ParamId id, const ParamValues& values);

/// The text shown for a plain value, without ParamInfo::label.
std::string ParamDisplayText(ParamId id, double value, const ParamTextContext& context);

/// The constrained plain value that a typed text asks for. A switch, a whole number or a choice takes one of the texts
/// it shows, in any letter case; any other parameter takes a plain number, or a number with a unit that its display
/// shows ("1.5 s" or "250 ms" for a time, "-6 dB" for the volume, "61.8 %" for a percentage). Nothing for any other
/// text; the parameter then stays as it is.
std::optional<double> ParamValueFromText(ParamId id, std::string_view text, const ParamTextContext& context);
