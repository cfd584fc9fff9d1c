#pragma once

#include <optional>
#include <string_view>

enum class UnitKind { None, Seconds, Hertz, Decibels, Percent };

struct NumberWithUnit {
  double value;  ///< In the kind's own unit: "250 ms" is 0.25.
  UnitKind kind;
};

/// Reads a number as a person types it: in any letter case, with a decimal point or comma, "inf" and "-inf" included,
/// and with "ms", "s", "sec", "sn", "Hz", "kHz", "dB", "%" or nothing behind it. Any other text gives nothing, "12
/// volts" and "5e" too, and so does "nan": no setting can take it.
std::optional<NumberWithUnit> ParseNumberWithUnit(std::string_view text);
