/*
 * Supplies the names and parameter values of tempo-sync choices as pairs of parallel lists: entry
 * i of a name list belongs to entry i of its order table. The names are built once, on the first
 * call, into static arrays, so the returned spans stay valid afterwards.
 */
#include "editor/widgets/sync_choices.h"

#include <array>

namespace editor {
namespace {

// Lengths from the longest to the shortest, each dotted, straight and triplet.
constexpr std::array<const char*, 32> kLengths = {
    "Free",  "8 BarD", "8 Bar", "8 BarT", "4 BarD", "4 Bar", "4 BarT", "2 BarD", "2 Bar", "2 BarT", "1 BarD",
    "1 Bar", "1 BarT", "1/2D",  "1/2",    "1/2T",   "1/4D",  "1/4",    "1/4T",   "1/8D",  "1/8",    "1/8T",
    "1/16D", "1/16",   "1/16T", "1/32D",  "1/32",   "1/32T", "1/64D",  "1/64",   "1/64T", "1/128"};

// Holds each value from 0 to 31 once. Position 1, "8 BarD", stands for value 22, and position 2,
// "8 Bar", for value 1.
constexpr std::array<int, 32> kSyncOrder = {0, 22, 1,  23, 24, 2,  25, 26, 3,  27, 28, 4,  29, 5,  6,  7,
                                            8, 9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 30, 20, 31, 21};

// The texts of the random generators' divisions by value; the global note value shows as "Note".
constexpr std::array<const char*, 34> kDivisionTexts = {
    "Free",   "1/1",    "1/2",    "1/4",    "1/8",    "1/16",   "1/4T",   "1/8T",   "Note",  "8 Bar", "4 Bar", "2 Bar",
    "1 Bar",  "1/2D",   "1/2T",   "1/4D",   "1/8D",   "1/16D",  "1/16T",  "1/32D",  "1/32",  "1/32T", "1/64",  "1/128",
    "8 BarD", "8 BarT", "4 BarD", "4 BarT", "2 BarD", "2 BarT", "1 BarD", "1 BarT", "1/64D", "1/64T"};

// Holds each value from 0 to 33 once and also picks the texts: position 1 is value 24, "8 BarD".
constexpr std::array<int, 34> kChooserOrder = {0,  24, 9, 25, 26, 10, 27, 28, 11, 29, 30, 12, 31, 1,  13, 2,  14,
                                               15, 3,  6, 16, 4,  7,  17, 5,  18, 19, 20, 21, 32, 22, 33, 23, 8};

}  // namespace

std::span<const std::string> SyncDivisionNames() {
  static const auto names = [] {
    std::array<std::string, 32> list;
    list[0] = kLengths[0];
    // "Free" is no multiple, so the sign starts at entry 1.
    for (size_t i = 1; i < list.size(); ++i) list[i] = std::string("\u00D7") + kLengths[i];
    return list;
  }();
  return names;
}

std::span<const std::string> LfoSyncNames() {
  static const auto names = [] {
    std::array<std::string, 32> list;
    for (size_t i = 0; i < list.size(); ++i) list[i] = kLengths[i];
    return list;
  }();
  return names;
}

std::span<const int> SyncChoiceOrder() { return kSyncOrder; }

std::span<const std::string> ChooserNames() {
  static const auto names = [] {
    std::array<std::string, 34> list;
    // Taking the texts through the order table keeps names and values in step when the order
    // changes.
    for (size_t i = 0; i < list.size(); ++i) list[i] = kDivisionTexts[static_cast<size_t>(kChooserOrder[i])];
    return list;
  }();
  return names;
}

std::span<const int> ChooserOrder() { return kChooserOrder; }

}  // namespace editor
