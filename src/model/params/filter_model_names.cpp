/*
 * Looks up a filter model's plain label in a table indexed by the model's value, so the entries
 * must stay in the order of those values.
 */
#include "model/params/filter_model_names.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 25> kModelNames{
    "SVF", "Ladder", "Comb",   "Formant", "Diode",  "SVF2x", "Smooth", "Acid", "Scream",
    "Fib", "Fib+",   "FibInv", "Phi",     "PhiPow", "369",   "369+",   "Pi",   "PiDig",
    "Rt2", "Rt3",    "Rt5",    "Lucas",   "Prime",  "Morph", "Phaser"};

}  // namespace

std::string FilterModelName(int model) {
  return model >= 0 && model < static_cast<int>(kModelNames.size())
             ? std::string(kModelNames[static_cast<size_t>(model)])
             : "?";
}
