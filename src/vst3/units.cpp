/*
 * Tells the host of a single root unit and of one program list that names the preset slots. The
 * functions ignore their object argument and work from constants, so one table can serve without
 * an instance behind it. The names are there to be read; no call here changes a preset.
 */
#include "vst3/units.h"

#include "plugin/host/plugin.h"

namespace vst3 {
namespace {

// The list's id is 0, so "no list" needs the separate value -1.
constexpr int32_t kRootUnit = 0, kNone = -1, kPresetList = 0;

// The unit selects no program: a stray program change must not replace a sound.
v3_result V3_API GetUnitInfo(void*, int32_t index, v3_unit_info* info) {
  if (index != 0 || !info) return kInvalidArgument;
  *info = {.id = kRootUnit, .parent_unit_id = kNone, .program_list_id = kNone};
  CopyText("Root", info->name);
  return kOk;
}

v3_result V3_API GetProgramListInfo(void*, int32_t index, v3_program_list_info* info) {
  if (index != 0 || !info) return kInvalidArgument;
  *info = {.id = kPresetList, .programCount = kPresetSlots};
  CopyText("Presets", info->name);
  return kOk;
}

// Slots count from 0 to `kPresetSlots` - 1, the count that `GetProgramListInfo` announces.
v3_result V3_API GetProgramName(void*, int32_t list, int32_t slot, int16_t* name) {
  if (list != kPresetList || slot < 0 || slot >= kPresetSlots || !name) return kInvalidArgument;
  CopyText(Plugin::PresetName(slot), name);
  return kOk;
}

// Media type, direction and channel make no difference: bus 0 always belongs to the root unit.
v3_result V3_API GetUnitByBus(void*, int32_t, int32_t, int32_t bus, int32_t, int32_t* unit) {
  if (bus != 0 || !unit) return kInvalidArgument;
  *unit = kRootUnit;
  return kOk;
}

}  // namespace

// Selecting a unit reports success without storing anything, which holds because the selected unit
// is always the root. The counts of 1 match the index checks above.
const Table<v3_unit_information> kUnitsTable = {kUnknownTable,
                                                {.get_unit_count = kAlways<1>,
                                                 .get_unit_info = GetUnitInfo,
                                                 .get_program_list_count = kAlways<1>,
                                                 .get_program_list_info = GetProgramListInfo,
                                                 .get_program_name = GetProgramName,
                                                 .get_program_info = kAlways<kFalse>,
                                                 .has_program_pitch_names = kAlways<kFalse>,
                                                 .get_program_pitch_name = kAlways<kFalse>,
                                                 .get_selected_unit = kAlways<kRootUnit>,
                                                 .select_unit = kAlways<kOk>,
                                                 .get_unit_by_bus = GetUnitByBus,
                                                 .set_unit_program_data = kAlways<kNotImplemented>}};

}  // namespace vst3
