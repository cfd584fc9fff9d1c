/*
 * Stands between the plug-in and the host. Parameter values from the host go through `StoreParam`,
 * and the changed ids wait in a set until the next `Tick` tells the plug-in's editor side. Edits
 * by the plug-in go straight to the host's handler or, where that may not be called, wait for
 * `ReportEdits`. Ticks come from a timer or from an open editor, and the main lock keeps them
 * apart from other main-thread calls.
 */
#include "vst3/host_link.h"

#include <cmath>

#include "base/scope_guard.h"

namespace vst3 {
namespace {

#ifdef _WIN32
constexpr bool kSystemTimerHasOwnThread = false;
#else
// During such a tick `MayCallHost` is false, so notices are kept for a later one.
constexpr bool kSystemTimerHasOwnThread = true;
#endif

/// Hosts send our own edits back, often rounded to single precision. Within this they are the value we hold.
constexpr double kEchoTolerance = 6e-8;

/// For so many ticks after automation moved a parameter, the controller side only repeats older values of it.
constexpr std::uint32_t kControllerLagTicks = 10;

std::string HostName(void* context) {
  const auto application = Ref<v3_host_application>::Query(context, v3_host_application_iid);
  v3_str_128 name = {};
  return application && Call(application, &v3_host_application::get_name, name) == kOk ? ReadText(name) : "";
}

}  // namespace

// The tick count starts at the lag because the stamps in `automatedAtTick_` start at 0: 10 - 0 is
// not below 10, so no parameter counts as just automated.
HostLink::HostLink(PluginMaker make) : tickCount_(kControllerLagTicks), plugin_(CreatePluginInstance(make, *this)) {}

HostLink::~HostLink() { Disconnect(); }

int HostLink::TellLatency() {
  const int latency = plugin_->Latency();
  // Stays at -1 until the first call, and `SendNotices` announces no latency change before then.
  latencyTold_ = latency;
  return latency;
}

void HostLink::Connect(void* context, void* factoryContext) {
  const auto lock = LockMain();
  // A repeated call keeps the timer that is already running.
  if (runLoopTimer_ || systemTimer_) return;
  name_ = HostName(context);
  for (void* source : {context, factoryContext}) {
    runLoopTimer_ = RunLoopTimer::Start(source, kIdleInterval, [this] { TimerTick(false); });
    if (runLoopTimer_) return;
  }
  systemTimer_ =
      std::make_unique<platform::RepeatingTimer>(kIdleInterval, [this] { TimerTick(kSystemTimerHasOwnThread); });
}

void HostLink::Disconnect() {
  // The timers go before the handler, so no timer tick can find it gone halfway.
  runLoopTimer_.reset();
  systemTimer_.reset();
  SetHandler(nullptr);
}

void HostLink::SetHandler(v3_component_handler** handler) {
  const auto lock = LockMain();
  handler_ = Ref(handler);
}

void HostLink::SetEditorTicks(bool editorTicks) {
  const auto lock = LockMain();
  editorTicks_ = editorTicks;
}

void HostLink::TimerTick(bool onTimerThread) {
  // A timer tick gives up when another thread holds the lock, rather than waiting for it. On the
  // same thread the recursive lock succeeds, and `ticking_` catches the nested tick.
  const std::unique_lock lock(mainMutex_, std::try_to_lock);
  if (!lock || editorTicks_) return;
  const ScopedValue thread(onTimerThread_, onTimerThread);
  Tick();
}

void HostLink::Tick() {
  const auto lock = LockMain();
  if (ticking_) return;  // A dialog of the host's runs the message loop from inside a tick.
  const ScopedValue ticking(ticking_, true);
  try {
    tickCount_.Add(1);
    automated_.Drain([this](ParamId id) { plugin_->OnParamChangeUI(id, ParamSource::Host); });
    plugin_->OnIdle();
    // Comes last, so that what `OnIdle` marks goes out in the same tick. If an earlier step
    // throws, the marks stay set for a later one.
    SendNotices();
  } catch (...) {
    // There is nobody to report to; the next tick carries on with what is left.
  }
}

void HostLink::SendNotices() {
  // Leaves before the flags are cleared, so nothing is lost while the host may not be called.
  if (!MayCallHost()) return;
  int32_t flags = std::exchange(allParamsChanged_, false) ? V3_RESTART_PARAM_VALUES_CHANGED : 0;
  const int told = latencyTold_;
  // `TellLatency` also stores the new figure, so each change is announced once.
  if (told >= 0 && told != TellLatency()) flags |= V3_RESTART_LATENCY_CHANGED;
  // The copy holds the handler during the call, as the host may replace it from inside.
  if (flags) Call(Ref(handler_), &v3_component_handler::restart_component, flags);
  if (std::exchange(projectChanged_, false)) {
    if (const auto project = Ref<v3_component_handler2>::Query(handler_.Get(), v3_component_handler2_iid))
      Call(project, &v3_component_handler2::set_dirty, true);
  }
}

bool HostLink::StoreParam(ParamId id, double normalized) {
  ParamValues& params = plugin_->Params();
  // A held 0.7 that returns in single precision as 0.699999988 is about 1.2e-8 away, so it is
  // dropped and the exact value stays.
  if (!std::isfinite(normalized) || std::fabs(normalized - params.GetNormalized(id)) <= kEchoTolerance) return false;
  if (!params.SetNormalized(id, normalized)) return false;
  plugin_->OnParamChange(id);
  return true;
}

void HostLink::SetParamFromHost(ParamId id, double normalized) {
  // A parameter automated at tick 50 ignores this side up to tick 59 and listens again at 60. The
  // unsigned difference stays right when the count wraps.
  const bool automated = processing_ && tickCount_ - automatedAtTick_[id] < kControllerLagTicks;
  // The editor's side hears of it at the next tick, as some hosts call this from their audio thread.
  if (!automated && StoreParam(id, normalized)) automated_.Add(id);
}

void HostLink::AutomateParam(ParamId id, double normalized) {
  // A value that changes nothing leaves the stamp alone, so it does not prolong the lag.
  if (!StoreParam(id, normalized)) return;
  automatedAtTick_[id] = tickCount_;
  automated_.Add(id);
}

void HostLink::ReportEdits(v3_param_changes** changes) {
  if (!changes) return;
  unreported_.Drain([&](ParamId id) {
    v3_param_id hostId = id;
    int32_t index = 0;
    v3_param_value_queue** queue = Call(changes, &v3_param_changes::add_param_data, &hostId, &index);
    // The value is read now, not when the edit was made, so the host gets the latest one, at the
    // start of the block.
    if (queue) Call(queue, &v3_param_value_queue::add_point, 0, plugin_->Params().GetNormalized(id), &index);
  });
}

void HostLink::BeginEdit(ParamId id) {
  if (MayCallHost()) Call(handler_, &v3_component_handler::begin_edit, id);
}

void HostLink::PerformEdit(ParamId id, double normalized) {
  if (MayCallHost()) {
    Call(handler_, &v3_component_handler::perform_edit, id, normalized);
  } else {
    // Only the id is kept. The begin and end of such an edit are not passed on.
    unreported_.Add(id);
  }
}

void HostLink::EndEdit(ParamId id) {
  if (MayCallHost()) Call(handler_, &v3_component_handler::end_edit, id);
}

void HostLink::AllParamsChanged() { allParamsChanged_ = true; }

void HostLink::MarkProjectChanged() { projectChanged_ = true; }

}  // namespace vst3
