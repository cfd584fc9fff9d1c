/*
 * Backs the interfaces a plug-in calls on its host with ordinary objects whose state a test can
 * fill and inspect directly. Each constant table binds the function slots of one interface to
 * member functions, and the constructors pair that table with the object, so a call through the
 * interface lands in the member. Streams, event lists and parameter queues carry data across a
 * call, while the context records edits and restart flags and keeps registered timers until it is
 * told to fire them.
 */
#include "support/host/host_objects.h"

namespace test {

using namespace vst3;

const Table<v3_bstream> MemoryStream::kTable = {
    kUnknownTable,
    {kThunk<&MemoryStream::Read>, kThunk<&MemoryStream::Write>, kAlways<kNotImplemented>, kAlways<kNotImplemented>}};

MemoryStream::MemoryStream(ByteSpan contents) : HostObject(kTable, this), bytes(contents.begin(), contents.end()) {}

// A read near the end is shortened, not refused: with 10 bytes, position 8 and 4 wanted, the count
// is 2, and the next read gives 0, still with kOk.
v3_result MemoryStream::Read(void* target, int32_t wanted, int32_t* count) {
  *count = std::min<size_t>(wanted, bytes.size() - position_);
  std::copy_n(bytes.begin() + position_, *count, static_cast<uint8_t*>(target));
  position_ += *count;
  return kOk;
}

v3_result MemoryStream::Write(void* source, int32_t offered, int32_t* count) {
  // Writing appends at the end whatever the read position is, and leaves that position alone.
  bytes.insert(bytes.end(), static_cast<uint8_t*>(source), static_cast<uint8_t*>(source) + offered);
  *count = offered;
  return kOk;
}

const Table<v3_event_list> EventList::kTable = {
    kUnknownTable, {kThunk<&EventList::Count>, kThunk<&EventList::At>, kThunk<&EventList::Add>}};

EventList::EventList() : HostObject(kTable, this) { events.reserve(4096); }

v3_result EventList::At(int32_t index, v3_event* event) {
  *event = events[index];
  return kOk;
}

v3_result EventList::Add(v3_event* event) {
  if (events.size() == events.capacity()) return kFalse;
  events.push_back(*event);
  return kOk;
}

const Table<v3_param_value_queue> ParamQueue::kTable = {
    kUnknownTable,
    {kThunk<&ParamQueue::Id>, kThunk<&ParamQueue::Count>, kThunk<&ParamQueue::At>, kThunk<&ParamQueue::Add>}};

ParamQueue::ParamQueue() : HostObject(kTable, this) { points.reserve(1); }

v3_result ParamQueue::At(int32_t index, int32_t* offset, double* value) {
  *offset = points[index].offset;
  *value = points[index].value;
  return kOk;
}

v3_result ParamQueue::Add(int32_t offset, double value, int32_t* index) {
  *index = points.size();
  // Points stay in the order they are added; nothing here sorts them by offset.
  points.push_back({offset, value});
  return kOk;
}

const Table<v3_param_changes> ParamChanges::kTable = {
    kUnknownTable, {kThunk<&ParamChanges::Count>, kThunk<&ParamChanges::At>, kThunk<&ParamChanges::Add>}};

ParamChanges::ParamChanges(int reserved) : HostObject(kTable, this), queues_(reserved) {}

ParamQueue& ParamChanges::QueueOf(v3_param_id id) {
  for (int index = 0; index < used_; ++index)
    if (queues_[index].id == id) return queues_[index];
  // A deque leaves existing queues in place when it grows. That matters because the plug-in holds
  // pointers into them and each queue's facet refers to its own object.
  if (used_ == std::ssize(queues_)) queues_.emplace_back();
  ParamQueue& queue = queues_[used_++];
  queue.id = id;
  // Clearing the set only resets the used count, so a reused queue still holds old points until
  // this line; its capacity survives.
  queue.points.clear();
  return queue;
}

const Table<v3_host_application> HostContext::kApplicationTable = {
    kUnknownTable, {kThunk<&HostContext::GetName>, kAlways<kNotImplemented>}};
const Table<v3_component_handler> HostContext::kHandlerTable = {
    kUnknownTable,
    {kThunk<&HostContext::BeginEdit>, kThunk<&HostContext::PerformEdit>, kThunk<&HostContext::EndEdit>,
     kThunk<&HostContext::Restart>}};
const Table<v3_run_loop> HostContext::kRunLoopTable = {
    kUnknownTable, {kAlways<kOk>, kAlways<kOk>, kThunk<&HostContext::AddTimer>, kThunk<&HostContext::RemoveTimer>}};

HostContext::HostContext(bool offersRunLoop)
    : application_{&kApplicationTable, this, this},
      handler_{&kHandlerTable, this, this},
      runLoop_{&kRunLoopTable, this, this},
      offersRunLoop_(offersRunLoop) {}

void* HostContext::FindInterface(const v3_tuid iid) {
  if (v3_tuid_match(iid, v3_host_application_iid)) return &application_;
  return offersRunLoop_ && v3_tuid_match(iid, v3_run_loop_iid) ? &runLoop_ : nullptr;
}

void HostContext::FireTimers() {
  // The loop runs over a copy, so a handler may add or remove timers while it is called. One
  // removed midway is still called in this round.
  for (const auto timers = timers_; const auto& timer : timers) Call(timer, &v3_timer_handler::on_timer);
}

v3_result HostContext::GetName(int16_t* name) {
  CopyText("Test Host", name);
  return kOk;
}

v3_result HostContext::Record(HostEdit edit) {
  edits.push_back(edit);
  return kOk;
}

v3_result HostContext::Restart(int32_t flags) {
  restartFlags |= flags;
  return kOk;
}

v3_result HostContext::AddTimer(v3_timer_handler** timer, uint64_t) {
  timers_.emplace_back(timer);
  return kOk;
}

v3_result HostContext::RemoveTimer(v3_timer_handler** timer) {
  // Removes every entry for the handler, so one registered twice goes at once.
  return OkIf(std::erase_if(timers_, [&](const auto& held) { return held.Get() == timer; }) > 0);
}

}  // namespace test
