/*
 * Joins the parts of one plug-in instance, so that the host's component, processor and controller
 * calls all meet in one shared `HostLink`.
 */
#pragma once

#include "vst3/controller.h"
#include "vst3/processor.h"

namespace vst3 {

/// One instance as the host holds it: component, processor and controller in one object.
class Component final : public Unknown {
 public:
  Component(PluginMaker makePlugin, ViewMaker makeView, Ref<v3_funknown> factoryContext);

 private:
  void* FindInterface(const v3_tuid iid) override;

  v3_result Initialize(v3_funknown** context);
  v3_result Terminate();
  int32_t GetBusCount(int32_t mediaType, int32_t direction);
  v3_result GetBusInfo(int32_t mediaType, int32_t direction, int32_t index, v3_bus_info* info);
  v3_result ActivateBus(int32_t mediaType, int32_t direction, int32_t index, v3_bool active);
  v3_result SetActive(v3_bool active);
  v3_result SetState(v3_bstream** stream);
  v3_result GetState(v3_bstream** stream);

  static const v3_component_cpp kTable;

  Facet facet_ = {&kTable, this, this};
  // Kept for `Initialize`, which offers it to the link as a second source of a run loop.
  Ref<v3_funknown> factoryContext_;
  // Declared before the processor and the controller, which are built with a reference to it and
  // must be destroyed first.
  HostLink link_;
  Processor processor_;
  Controller controller_;
};

}  // namespace vst3
