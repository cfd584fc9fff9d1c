#pragma once

#include "vst3/abi.h"

namespace vst3 {

/// The one unit and the names of the preset slots. It needs no target.
extern const Table<v3_unit_information> kUnitsTable;

}  // namespace vst3
