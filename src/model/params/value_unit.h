#pragma once

#include <cstdint>
#include <string_view>

/// The unit of a parameter's plain value, where code treats one unit apart (knobs always show semitones).
enum class ValueUnit : uint8_t {
  None,
  Semitones,
  Cents,
  Octaves,
  Hertz,
  Decibels,
  Percent,
  Milliseconds,
  Times,
  Degrees,
  Bpm,
  Ratio,
  PerSecond,
  GrainsPerSecond
};

/// The unit that a parameter's label names; `None` for an empty or unknown label.
constexpr ValueUnit ValueUnitOfLabel(std::string_view label) {
  constexpr struct {
    std::string_view label;
    ValueUnit unit;
  } kLabels[] = {{"st", ValueUnit::Semitones},       {"ct", ValueUnit::Cents},
                 {"oct", ValueUnit::Octaves},        {"Hz", ValueUnit::Hertz},
                 {"dB", ValueUnit::Decibels},        {"%", ValueUnit::Percent},
                 {"ms", ValueUnit::Milliseconds},    {"x", ValueUnit::Times},
                 {"\u00B0", ValueUnit::Degrees},     {"BPM", ValueUnit::Bpm},
                 {":1", ValueUnit::Ratio},           {"/s", ValueUnit::PerSecond},
                 {"g/s", ValueUnit::GrainsPerSecond}};
  for (const auto& entry : kLabels)
    if (entry.label == label) return entry.unit;
  return ValueUnit::None;
}
