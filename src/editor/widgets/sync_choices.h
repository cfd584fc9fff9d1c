#pragma once

#include <span>
#include <string>
#include <vector>

namespace editor {

// Tempo-synced parameters grew their choices at the end of their enums, so their value order is not the musical one.
// These lists show them from the longest to the shortest, each length dotted, straight and triplet; the order tables
// give the parameter value of each shown position, for `Dropdown::SetValueTable`.

/// Multiples of a note value, for envelope lengths: "Free", "×8 BarD"...
std::span<const std::string> SyncDivisionNames();
/// Rates: "Free", "8 BarD"...
std::span<const std::string> LfoSyncNames();
/// The value of each position of either list above.
std::span<const int> SyncChoiceOrder();
/// The random generators' divisions in musical order, the global note value last as "Note".
std::span<const std::string> ChooserNames();
std::span<const int> ChooserOrder();

/// Copies for a drop-down to own.
inline std::vector<std::string> Copy(std::span<const std::string> list) { return {list.begin(), list.end()}; }
inline std::vector<int> Copy(std::span<const int> list) { return {list.begin(), list.end()}; }

}  // namespace editor
