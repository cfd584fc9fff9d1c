/*
 * Derives a parameter's unit from the start of its name, so no separate list of ids has to be
 * kept. The names are matched once, on the first UnitOfParam call, and later calls only index the
 * result. Renaming a parameter can therefore move it to another unit.
 */
#include "model/params/param_units.h"

#include <array>
#include <string>
#include <string_view>

#include "model/params/param_info.h"

namespace {

/// How the parameters' names mark their unit; the first that matches holds.
struct NameMark {
  std::string_view start;
  ParamUnit unit;
};

// Order matters where one mark begins another: "Filter2" and "Filter3" stand before "Filter",
// which would otherwise claim them for the first filter. Matching respects letter case, and a
// trailing space as in "O1 " is part of the mark.
constexpr NameMark kMarks[] = {
    {"OSC1", ParamUnit::Osc1},
    {"O1 ", ParamUnit::Osc1},
    {"Osc1", ParamUnit::Osc1},
    {"OSC2", ParamUnit::Osc2},
    {"O2 ", ParamUnit::Osc2},
    {"Osc2", ParamUnit::Osc2},
    {"OSC3", ParamUnit::Osc3},
    {"O3 ", ParamUnit::Osc3},
    {"Osc3", ParamUnit::Osc3},
    {"Samp", ParamUnit::Sampler},
    {"F2 ", ParamUnit::Filter2},
    {"Filter2", ParamUnit::Filter2},
    {"F3 ", ParamUnit::Filter3},
    {"Filter3", ParamUnit::Filter3},
    {"Filter", ParamUnit::Filter1},
    {"F1 ", ParamUnit::Filter1},
    {"Rev", ParamUnit::Reverb},
    {"Fib Reverb", ParamUnit::Reverb},
    {"Reverb", ParamUnit::Reverb},
    {"Delay", ParamUnit::Delay},
    {"Pi Delay", ParamUnit::Delay},
    {"Del ", ParamUnit::Delay},
    {"Chorus", ParamUnit::Chorus},
    {"Cho ", ParamUnit::Chorus},
    {"Flanger", ParamUnit::Flanger},
    {"Phaser", ParamUnit::Phaser},
    {"Phs ", ParamUnit::Phaser},
    {"Dist", ParamUnit::Distortion},
    {"Tesla Dist", ParamUnit::Distortion},
    {"Crush", ParamUnit::Bitcrusher},
    {"Bit Crush", ParamUnit::Bitcrusher},
    {"Ring", ParamUnit::RingMod},
    {"Comp", ParamUnit::Compressor},
    {"Gran ", ParamUnit::GranularFx},
    {"Gran", ParamUnit::GranularFx},
    {"Tremolo", ParamUnit::Tremolo},
    {"Trem", ParamUnit::Tremolo},
    {"Wah", ParamUnit::AutoWah},
    {"EQ", ParamUnit::Eq},
};

ParamUnit UnitOfName(std::string_view name) {
  for (const NameMark& mark : kMarks)
    if (name.starts_with(mark.start)) return mark.unit;
  return ParamUnit::None;
}

}  // namespace

ParamUnit UnitOfParam(int param) {
  // Initialization of a local static is thread-safe, so concurrent first calls build the array
  // once. It also builds the parameter table if nothing has yet.
  static const auto units = [] {
    std::array<ParamUnit, kNumParams> byParam{};
    for (int p = 0; p < kNumParams; ++p) byParam[static_cast<size_t>(p)] = UnitOfName(GetParamInfo(ParamId(p)).name);
    return byParam;
  }();
  return IsParamId(param) ? units[static_cast<size_t>(param)] : ParamUnit::None;
}
