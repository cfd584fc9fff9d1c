#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/params/param_ids.h"
#include "model/params/value_unit.h"

enum class ParamKind { Bool, Int, Enum, Double };

/// How the normalized position n of a knob or an automation lane spreads over the range.
enum class ParamShape {
  Linear,
  Power2,      ///< Linear in n^2.
  Power3,      ///< Linear in n^3.
  Exponential  ///< Equal ratios for equal distances; the minimum is above zero.
};

/// Which function turns a value into text. Plain is the value text if there is one, else the number.
enum class ParamDisplay { Plain, Time, Volume, Cutoff, FilterRes, SignedPercent, GainDb, Percent, Macro, WaveName };

/// What a parameter is, the same for every instance. A "value" is plain, in the parameter's own range; "normalized"
/// is 0 to 1. No operation allocates, so the audio thread may use them all. For texts see param_text.h.
struct ParamInfo {
  ParamId id = kNumParams;
  std::string name;  ///< UTF-8, as are all texts here.
  ParamKind kind = ParamKind::Double;
  double defaultValue = 0;
  double min = 0;
  double max = 1;
  double step = 1;    ///< A Double is never rounded to it: there it only sets the decimals shown and an edit's nudge.
  std::string label;  ///< The unit, shown behind the display text. Empty where that text holds its own unit.
  ParamShape shape = ParamShape::Linear;
  ParamDisplay display = ParamDisplay::Plain;
  std::vector<std::string> valueTexts;  ///< Of the values 0, 1, 2...; may end before `max`.

  bool IsStepped() const { return kind != ParamKind::Double; }
  ValueUnit Unit() const { return ValueUnitOfLabel(label); }
  /// A retired parameter is still saved and restored, but hosts see it hidden, read-only and not automatable.
  bool IsRetired() const { return name.starts_with("Reserved"); }

  /// Rounds a stepped parameter's value and clamps to the range. NaN gives the default.
  double Constrain(double value) const;
  /// Both constrain the plain value.
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;
  double DefaultNormalized() const { return ToNormalized(defaultValue); }

  /// The text of exactly this value, or an empty one.
  std::string_view ValueText(double value) const;
  /// Decimals of the plain display: those of the step.
  int DisplayPrecision() const;

  // As a host is told.
  int HostStepCount() const { return IsStepped() ? static_cast<int>(max - min) : 0; }
  std::string_view HostUnit() const { return ValueText(defaultValue).empty() ? label : std::string_view(); }
};

/// Looks up the process-wide, immutable table; check numbers from outside with IsParamId first. Any thread. The first
/// call builds the table, which constructing a ParamValues does before there is an audio thread.
const ParamInfo& GetParamInfo(ParamId id);
