#pragma once

#include <array>
#include <tuple>
#include <type_traits>

#include "engine/mapping/param_reader.h"

namespace kvnode {

/// How a parameter's modulation counts. Its destination is always the one that ModDestForParam gives.
enum class MapRule {
  Plain,  ///< Not at all.
  Mod,    ///< Along the knob's travel.
  Add,    ///< Added to the scaled value; the sum stays within 0..1.
};

inline constexpr float kFromPercent = 0.01f;

/// One line of a mapping table, which is a tuple of them: a parameter, or one for each member of a family, and the
/// field it feeds. The field may be a float, an int, an enum or a switch.
template <typename Ids, typename Settings, typename Field>
struct MapRow {
  constexpr MapRow(Ids ids, MapRule rule, Field Settings::*field, float scale = 1)
      : ids(ids), rule(rule), field(field), scale(scale) {}

  Ids ids;
  MapRule rule;
  Field Settings::*field;
  float scale;

  void Apply(const ParamReader& in, Settings& settings, int member) const {
    const float value = Read(in, IdOf(member));
    if constexpr (std::is_same_v<Field, float>) {
      settings.*field = value;
    } else if constexpr (std::is_same_v<Field, bool>) {
      settings.*field = value >= 0.5f;
    } else {
      settings.*field = static_cast<Field>(static_cast<int>(value));
    }
  }

 private:
  ParamId IdOf([[maybe_unused]] int member) const {
    if constexpr (std::is_same_v<Ids, ParamId>) {
      return ids;
    } else {
      return ids[member];
    }
  }

  float Read(const ParamReader& in, ParamId id) const {
    if (rule == MapRule::Add) return in.Added(id, scale);
    return scale * (rule == MapRule::Mod ? in.Modulated(id) : in.Plain(id));
  }
};

/// Writes every field that the table names; `member` picks the parameter of the rows that list a family.
template <typename Table, typename Settings>
void ApplyTable(const Table& table, const ParamReader& in, Settings& settings, int member = 0) {
  std::apply([&](const auto&... rows) { (rows.Apply(in, settings, member), ...); }, table);
}

/// Applies the table to every member of a family.
template <typename Table, typename Settings, size_t Count>
void ApplyTableToEach(const Table& table, const ParamReader& in, std::array<Settings, Count>& family) {
  for (size_t member = 0; member < Count; ++member) ApplyTable(table, in, family[member], static_cast<int>(member));
}

/// The ids of a family whose members lie `stride` apart.
template <int Count>
constexpr std::array<ParamId, Count> ParamRun(ParamId first, int stride = 1) {
  std::array<ParamId, Count> ids{};
  for (int i = 0; i < Count; ++i) ids[i] = first + i * stride;
  return ids;
}

}  // namespace kvnode
