#pragma once

#include <bitset>

#include "engine/core/settings/mod_offsets.h"
#include "model/params/modulated_level.h"
#include "model/params/param_values.h"

namespace kvnode {

/// A set of modulation destinations, addressed by their Index.
using ModDestSet = std::bitset<kNumModDests>;

/// Reads parameters with or without their modulation. It notes every destination it is asked about, from which the
/// mapper learns which offsets a pass depends on.
class ParamReader {
 public:
  ParamReader(const ParamValues& values, const ModOffsets& offsets, ModDestSet& destsRead)
      : values_(values), offsets_(offsets), destsRead_(destsRead) {}

  float Plain(ParamId id) const { return values_.GetFloat(id); }
  int Int(ParamId id) const { return values_.GetInt(id); }
  bool Switch(ParamId id) const { return values_.GetBool(id); }

  /// 0 in place of an offset that is not finite.
  float Offset(ModDestId dest) const;
  /// That of the parameter's own destination.
  float Offset(ParamId id) const;

  /// The value with its knob turned by the offset: through the parameter's shape, within its range and on its steps.
  float Modulated(ParamId id) const { return Turned(id, values_.Get(id), Offset(id)); }
  /// As above, for a parameter that also follows a destination it shares with others.
  float Modulated(ParamId id, ModDestId shared) const {
    return Turned(id, values_.Get(id), Offset(id) + Offset(shared));
  }
  /// For a retired parameter, which stays at its default but can still be modulated.
  float ModulatedDefault(ParamId id) const;

  /// The scaled value plus the offset as it is, within 0..1.
  float Added(ParamId id, float scale = 1) const;

 private:
  static float Turned(ParamId id, double value, float offset);

  const ParamValues& values_;
  const ModOffsets& offsets_;
  ModDestSet& destsRead_;
};

}  // namespace kvnode
