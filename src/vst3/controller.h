#pragma once

#include <array>

#include "vst3/host_link.h"
#include "vst3/midi_controllers.h"

namespace vst3 {

/// Makes the editor's view with one reference for the caller. The view keeps a reference to `owner`.
using ViewMaker = v3_plugin_view** (*)(HostLink& link, Unknown& owner);

/// The parameters, their texts, the MIDI mapping and the preset list as a host sees them.
class Controller {
 public:
  Controller(HostLink& link, Unknown& identity, ViewMaker makeView);

  Facet* FindInterface(const v3_tuid iid);

 private:
  v3_result GetParameterInfo(int32_t index, v3_param_info* info);
  v3_result GetText(v3_param_id id, double normalized, int16_t* text);
  v3_result GetValueOfText(v3_param_id id, int16_t* text, double* normalized);
  double ToPlain(v3_param_id id, double normalized);
  double ToNormalized(v3_param_id id, double plain);
  double GetNormalized(v3_param_id id);
  v3_result SetNormalized(v3_param_id id, double normalized);
  v3_result SetHandler(v3_component_handler** handler);
  v3_plugin_view** CreateView(const char* name);

  static const v3_edit_controller_cpp kTable;

  HostLink& link_;
  ViewMaker makeView_;
  Facet facet_, mappingFacet_, unitsFacet_;
  std::array<Relaxed<double>, MidiController::kCount> controllerValues_;
};

}  // namespace vst3
