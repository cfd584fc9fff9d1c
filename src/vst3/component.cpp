/*
 * Answers the host's calls on the component: which buses exist, starting and stopping, and saving
 * and restoring state. The host enters through `kTable`, and the methods pass the work on to the
 * link, which holds the plug-in, or to the processor. `FindInterface` makes the processor and the
 * controller reachable from the same object. Both state calls touch the plug-in only under the
 * link's main lock.
 */
#include "vst3/component.h"

namespace vst3 {
namespace {

struct Bus {
  int32_t mediaType, direction, channels;
  const char* name;
  int32_t type;
  uint32_t flags;
};

// Hosts route audio into an instrument only through a side-chain, so the input is an auxiliary bus.
constexpr Bus kBuses[] = {{V3_AUDIO, V3_INPUT, 2, "Input", V3_AUX, 0},
                          {V3_AUDIO, V3_OUTPUT, 2, "Output", V3_MAIN, V3_DEFAULT_ACTIVE},
                          {V3_EVENT, V3_INPUT, kMidiChannels, "MIDI In", V3_MAIN, V3_DEFAULT_ACTIVE},
                          {V3_EVENT, V3_OUTPUT, kMidiChannels, "MIDI Out", V3_MAIN, V3_DEFAULT_ACTIVE}};

// `kBuses` holds one bus for each pair of media type and direction, so an index other than 0 finds
// nothing.
const Bus* FindBus(int32_t mediaType, int32_t direction, int32_t index) {
  for (const Bus& bus : kBuses)
    if (index == 0 && bus.mediaType == mediaType && bus.direction == direction) return &bus;
  return nullptr;
}

constexpr int32_t kTransferBytes = 1 << 16;

/// Not every host's stream can seek, and some report the short read at the end as a failure.
Bytes ReadToEnd(v3_bstream** stream) {
  Bytes bytes;
  for (bool more = true; more;) {
    // A stream of 70000 bytes can arrive as 65536, then 4464, then 0, which ends the loop.
    const size_t start = bytes.size();
    bytes.resize(start + kTransferBytes);
    int32_t count = 0;
    more = Call(stream, &v3_bstream::read, bytes.data() + start, kTransferBytes, &count) == kOk && count > 0;
    // The trim does not depend on the status, so bytes that come with a failure are kept. The
    // clamp stops a negative or oversized count from setting a wrong size.
    bytes.resize(start + std::clamp(count, 0, kTransferBytes));
  }
  return bytes;
}

bool WriteAll(v3_bstream** stream, std::span<uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto offered = static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX));
    // Starts at the full amount, so a stream that succeeds without filling in the count is taken
    // to have written everything.
    int32_t count = offered;
    // Success with nothing written counts as failure too, or the loop would never end.
    if (Call(stream, &v3_bstream::write, bytes.data(), offered, &count) != kOk || count <= 0) return false;
    bytes = bytes.subspan(std::min(count, offered));
  }
  return true;
}

}  // namespace

// The controller is part of this object and is found through `FindInterface`, so no separate class
// id is given for it.
const v3_component_cpp Component::kTable = {kUnknownTable,
                                            {kThunk<&Component::Initialize>, kThunk<&Component::Terminate>},
                                            {.get_controller_class_id = kAlways<kNotImplemented>,
                                             .set_io_mode = kAlways<kNotImplemented>,
                                             .get_bus_count = kThunk<&Component::GetBusCount>,
                                             .get_bus_info = kThunk<&Component::GetBusInfo>,
                                             .get_routing_info = kAlways<kNotImplemented>,
                                             .activate_bus = kThunk<&Component::ActivateBus>,
                                             .set_active = kThunk<&Component::SetActive>,
                                             .set_state = kThunk<&Component::SetState>,
                                             .get_state = kThunk<&Component::GetState>}};

Component::Component(PluginMaker makePlugin, ViewMaker makeView, Ref<v3_funknown> factoryContext)
    : factoryContext_(factoryContext),
      link_(makePlugin),
      processor_(link_, *this),
      controller_(link_, *this, makeView) {}

// Asks its own ids first, then the processor, then the controller. Null means that none of them
// has the interface.
void* Component::FindInterface(const v3_tuid iid) {
  for (const uint8_t* own : {v3_funknown_iid, v3_plugin_base_iid, v3_component_iid})
    if (v3_tuid_match(iid, own)) return &facet_;
  Facet* facet = processor_.FindInterface(iid);
  return facet ? facet : controller_.FindInterface(iid);
}

v3_result Component::Initialize(v3_funknown** context) {
  link_.Connect(context, factoryContext_.Get());
  return kOk;
}

v3_result Component::Terminate() {
  link_.Disconnect();
  return kOk;
}

int32_t Component::GetBusCount(int32_t mediaType, int32_t direction) {
  return FindBus(mediaType, direction, 0) ? 1 : 0;
}

v3_result Component::GetBusInfo(int32_t mediaType, int32_t direction, int32_t index, v3_bus_info* info) {
  const Bus* bus = FindBus(mediaType, direction, index);
  if (!bus || !info) return kInvalidArgument;
  *info = {mediaType, direction, bus->channels, {}, bus->type, bus->flags};
  CopyText(bus->name, info->bus_name);
  return kOk;
}

v3_result Component::ActivateBus(int32_t mediaType, int32_t direction, int32_t index, v3_bool active) {
  if (!FindBus(mediaType, direction, index)) return kInvalidArgument;
  // Only the side-chain input changes what the processor does; the other buses accept either state
  // without effect.
  if (mediaType == V3_AUDIO && direction == V3_INPUT) processor_.SetInputActive(active);
  return kOk;
}

v3_result Component::SetActive(v3_bool active) {
  processor_.SetActive(active);
  return kOk;
}

v3_result Component::SetState(v3_bstream** stream) {
  if (!stream) return kInvalidArgument;
  // Read before the lock is taken, so a slow stream does not hold up the idle tick.
  const Bytes state = ReadToEnd(stream);
  const auto lock = link_.LockMain();
  return OkIf(link_.GetPlugin().UnserializeState(state));
}

v3_result Component::GetState(v3_bstream** stream) {
  if (!stream) return kInvalidArgument;
  const auto lock = link_.LockMain();
  std::optional<Bytes> state = link_.GetPlugin().SerializeState();
  // A missing state fails before anything is written. The lock is still held during the write.
  return OkIf(state && WriteAll(stream, *state));
}

}  // namespace vst3
