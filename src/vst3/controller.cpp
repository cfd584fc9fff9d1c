/*
 * Presents two kinds of parameters to the host under one range of ids: the plug-in's own come
 * first, then one for each MIDI controller of each channel. Calls arrive through `kTable`, and
 * `FindParam` or `MidiController::FromId` decides which kind an id is. Values of the plug-in's
 * parameters live in the plug-in and are set through the link, while those of the MIDI controllers
 * are held here.
 */
#include "vst3/controller.h"

#include "base/number_text.h"
#include "dsp/scalar.h"
#include "model/params/param_info.h"
#include "vst3/units.h"

namespace vst3 {
namespace {

constexpr int32_t kExportedCount = int{kNumParams} + MidiController::kCount;

// Null means a MIDI controller's id or one out of range, so callers that must tell these apart
// check against `kExportedCount` first.
const ParamInfo* FindParam(v3_param_id id) {
  return id < kNumParams ? &GetParamInfo(static_cast<ParamId>(id)) : nullptr;
}

void Describe(const ParamInfo& param, v3_param_info& info) {
  CopyText(param.name, info.title);
  CopyText(param.name, info.short_title);
  CopyText(param.HostUnit(), info.units);
  info.step_count = param.HostStepCount();
  info.default_normalised_value = param.DefaultNormalized();
  // A retired parameter keeps its id and its place in the count, but the host is told to hide it
  // and not to write it.
  info.flags = param.IsRetired() ? V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN : V3_PARAM_CAN_AUTOMATE;
  if (param.kind == ParamKind::Enum) info.flags |= V3_PARAM_IS_LIST;
}

void Describe(MidiController controller, v3_param_info& info) {
  const std::string name = controller.number == MidiController::kBend       ? "Bend"
                           : controller.number == MidiController::kPressure ? "Pressure"
                                                                            : Format("CC %d", controller.number);
  // Channels count from 0 inside and from 1 in the text, so channel 0 with number 1 becomes "MIDI
  // Ch 1 CC 1", with "CC 1" as the short title.
  CopyText(Format("MIDI Ch %d %s", controller.channel + 1, name.c_str()), info.title);
  CopyText(name, info.short_title);
  info.default_normalised_value = controller.RestingValue();
  info.flags = V3_PARAM_IS_HIDDEN;
}

v3_result V3_API GetControllerAssignment(void*, int32_t bus, int16_t channel, int16_t number, v3_param_id* id) {
  if (bus != 0 || !id || channel < 0 || channel >= kMidiChannels) return kFalse;
  // The upper bound matters because ids are packed by channel: number 130 on channel 0 would give
  // the id of number 0 on channel 1. Within range, channel 2 with number 7 gives `kNumParams` + 2
  // * 130 + 7, which is `kNumParams` + 267.
  if (number < 0 || number >= MidiController::kPerChannel) return kFalse;
  *id = MidiController{channel, number}.Id();
  return kOk;
}

constexpr Table<v3_midi_mapping> kMappingTable = {kUnknownTable, {GetControllerAssignment}};

}  // namespace

// The component's side does the starting, stopping, saving and restoring for both.
const v3_edit_controller_cpp Controller::kTable = {
    kUnknownTable,
    {.initialize = kAlways<kOk>, .terminate = kAlways<kOk>},
    {.set_component_state = kAlways<kOk>,
     .set_state = kAlways<kOk>,
     .get_state = kAlways<kOk>,
     .get_parameter_count = kAlways<kExportedCount>,
     .get_parameter_info = kThunk<&Controller::GetParameterInfo>,
     .get_parameter_string_for_value = kThunk<&Controller::GetText>,
     .get_parameter_value_for_string = kThunk<&Controller::GetValueOfText>,
     .normalised_parameter_to_plain = kThunk<&Controller::ToPlain>,
     .plain_parameter_to_normalised = kThunk<&Controller::ToNormalized>,
     .get_parameter_normalised = kThunk<&Controller::GetNormalized>,
     .set_parameter_normalised = kThunk<&Controller::SetNormalized>,
     .set_component_handler = kThunk<&Controller::SetHandler>,
     .create_view = kThunk<&Controller::CreateView>}};

Controller::Controller(HostLink& link, Unknown& identity, ViewMaker makeView)
    : link_(link),
      makeView_(makeView),
      facet_{&kTable, this, &identity},
      mappingFacet_{&kMappingTable, this, &identity},
      unitsFacet_{&kUnitsTable, this, &identity} {
  // Each index in this range has a controller, so the result of `FromId` can be dereferenced.
  // Bends start at 0.5, their centre, and the rest at 0.
  for (int index = 0; index < MidiController::kCount; ++index)
    controllerValues_[index] = MidiController::FromId(int{kNumParams} + index)->RestingValue();
}

Facet* Controller::FindInterface(const v3_tuid iid) {
  if (v3_tuid_match(iid, v3_edit_controller_iid)) return &facet_;
  if (v3_tuid_match(iid, v3_midi_mapping_iid)) return &mappingFacet_;
  return v3_tuid_match(iid, v3_unit_information_iid) ? &unitsFacet_ : nullptr;
}

// Index and id are the same number here. The whole struct is reset first, so what `Describe`
// leaves out, such as a MIDI controller's step count and units, reads as zero or empty.
v3_result Controller::GetParameterInfo(int32_t index, v3_param_info* info) {
  if (!info || index < 0 || index >= kExportedCount) return kInvalidArgument;
  *info = {.param_id = static_cast<v3_param_id>(index)};
  if (const ParamInfo* param = FindParam(index)) {
    Describe(*param, *info);
  } else {
    // The range check above guarantees that an index which is not a parameter belongs to a MIDI
    // controller.
    Describe(*MidiController::FromId(index), *info);
  }
  return kOk;
}

v3_result Controller::GetText(v3_param_id id, double normalized, int16_t* text) {
  if (!text || id >= kExportedCount) return kInvalidArgument;
  if (const ParamInfo* param = FindParam(id)) {
    CopyText(ParamDisplayText(param->id, param->FromNormalized(normalized), link_.GetPlugin().TextContext()), text);
  } else {
    // A MIDI controller has no unit of its own, so its normalized value is the text: 0.5 shows as
    // "0.500".
    CopyText(Format("%.3f", normalized), text);
  }
  return kOk;
}

v3_result Controller::GetValueOfText(v3_param_id id, int16_t* text, double* normalized) {
  if (!text || !normalized || id >= kExportedCount) return kInvalidArgument;
  const ParamInfo* param = FindParam(id);
  const std::optional<double> value =
      param ? ParamValueFromText(param->id, ReadText(text), link_.GetPlugin().TextContext())
            : ParseDouble(ReadText(text));
  // Text that cannot be read leaves the output untouched. A value beyond the range is pinned to
  // its end, so "1.5" for a MIDI controller gives 1.
  if (value) *normalized = kvnode::Clamp01(ToNormalized(id, *value));
  return OkIf(value.has_value());
}

// For MIDI controllers and unknown ids plain and normalized are the same, so the value passes
// through unchanged, as it does in `ToNormalized`.
double Controller::ToPlain(v3_param_id id, double normalized) {
  const ParamInfo* param = FindParam(id);
  return param ? param->FromNormalized(normalized) : normalized;
}

double Controller::ToNormalized(v3_param_id id, double plain) {
  const ParamInfo* param = FindParam(id);
  return param ? param->ToNormalized(plain) : plain;
}

double Controller::GetNormalized(v3_param_id id) {
  // `FromId` subtracts `kNumParams` without sign, so a smaller id wraps to a huge index and is
  // turned down. The two kinds therefore never overlap.
  if (const auto controller = MidiController::FromId(id)) return controllerValues_[controller->Index()];
  return id < kNumParams ? link_.GetPlugin().Params().GetNormalized(static_cast<ParamId>(id)) : 0;
}

// A MIDI controller's value is only stored for `GetNormalized` to return; nothing goes to the
// plug-in from here. For a real parameter the result is `kOk` even when the link ignores the value
// as an echo or as late automation.
v3_result Controller::SetNormalized(v3_param_id id, double normalized) {
  if (const auto controller = MidiController::FromId(id)) controllerValues_[controller->Index()] = normalized;
  if (id < kNumParams) link_.SetParamFromHost(static_cast<ParamId>(id), normalized);
  return id < kExportedCount ? kOk : kInvalidArgument;
}

v3_result Controller::SetHandler(v3_component_handler** handler) {
  link_.SetHandler(handler);
  return kOk;
}

v3_plugin_view** Controller::CreateView(const char* name) {
  // The name is tested for null before the `string_view` is built, which may not be made from a
  // null pointer.
  return makeView_ && name && std::string_view(name) == "editor" ? makeView_(link_, *facet_.identity) : nullptr;
}

}  // namespace vst3
