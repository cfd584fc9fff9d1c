#pragma once

#include <deque>
#include <vector>

#include "base/bytes.h"
#include "vst3/abi.h"

// The objects that a host hands to a plug-in. They live on the host's stack or in its members.
namespace test {

/// An object with one interface.
template <class Interface>
class HostObject : public vst3::Unknown {
 public:
  Interface** Get() { return facet_.As<Interface>(); }

 protected:
  HostObject(const vst3::Table<Interface>& table, void* target) : facet_{&table, target, this} {}

 private:
  void* FindInterface(const v3_tuid) override { return nullptr; }

  vst3::Facet facet_;
};

class MemoryStream : public HostObject<v3_bstream> {
 public:
  explicit MemoryStream(ByteSpan contents = {});

  Bytes bytes;

 private:
  v3_result Read(void* target, int32_t wanted, int32_t* count);
  v3_result Write(void* source, int32_t offered, int32_t* count);

  static const vst3::Table<v3_bstream> kTable;
  size_t position_ = 0;
};

class EventList : public HostObject<v3_event_list> {
 public:
  EventList();

  std::vector<v3_event> events;  ///< The plug-in adds only within its capacity, so that it causes no allocation.

 private:
  uint32_t Count() { return events.size(); }
  v3_result At(int32_t index, v3_event* event);
  v3_result Add(v3_event* event);

  static const vst3::Table<v3_event_list> kTable;
};

class ParamQueue : public HostObject<v3_param_value_queue> {
 public:
  struct Point {
    int32_t offset;
    double value;
  };

  ParamQueue();

  v3_param_id id = 0;
  std::vector<Point> points;

 private:
  v3_param_id Id() { return id; }
  int32_t Count() { return points.size(); }
  v3_result At(int32_t index, int32_t* offset, double* value);
  v3_result Add(int32_t offset, double value, int32_t* index);

  static const vst3::Table<v3_param_value_queue> kTable;
};

class ParamChanges : public HostObject<v3_param_changes> {
 public:
  /// Makes `reserved` queues in advance, for a plug-in to fill without causing an allocation.
  explicit ParamChanges(int reserved = 0);

  ParamQueue& QueueOf(v3_param_id id);
  ParamQueue& operator[](int index) { return queues_[index]; }
  int32_t Count() { return used_; }
  void Clear() { used_ = 0; }

 private:
  v3_param_value_queue** At(int32_t index) { return queues_[index].Get(); }
  v3_param_value_queue** Add(v3_param_id* id, int32_t*) { return QueueOf(*id).Get(); }

  static const vst3::Table<v3_param_changes> kTable;
  std::deque<ParamQueue> queues_;
  int32_t used_ = 0;
};

/// What the plug-in told the host about a parameter.
struct HostEdit {
  enum Kind { kBegin, kPerform, kEnd, kFromProcess };

  Kind kind;
  v3_param_id id;
  double normalized = 0;

  bool operator==(const HostEdit&) const = default;
};

/// The host's context, component handler and run loop in one. It records what it is told.
class HostContext : public vst3::Unknown {
 public:
  explicit HostContext(bool offersRunLoop);

  v3_funknown** Get() { return application_.As<v3_funknown>(); }
  v3_component_handler** Handler() { return handler_.As<v3_component_handler>(); }
  /// Fires every timer once.
  void FireTimers();
  int TimerCount() const { return timers_.size(); }

  std::vector<HostEdit> edits;
  int32_t restartFlags = 0;

 private:
  void* FindInterface(const v3_tuid iid) override;
  v3_result GetName(int16_t* name);
  v3_result Record(HostEdit edit);
  v3_result BeginEdit(v3_param_id id) { return Record({HostEdit::kBegin, id}); }
  v3_result PerformEdit(v3_param_id id, double value) { return Record({HostEdit::kPerform, id, value}); }
  v3_result EndEdit(v3_param_id id) { return Record({HostEdit::kEnd, id}); }
  v3_result Restart(int32_t flags);
  v3_result AddTimer(v3_timer_handler** timer, uint64_t milliseconds);
  v3_result RemoveTimer(v3_timer_handler** timer);

  static const vst3::Table<v3_host_application> kApplicationTable;
  static const vst3::Table<v3_component_handler> kHandlerTable;
  static const vst3::Table<v3_run_loop> kRunLoopTable;

  vst3::Facet application_, handler_, runLoop_;
  bool offersRunLoop_;
  std::vector<vst3::Ref<v3_timer_handler>> timers_;
};

}  // namespace test
