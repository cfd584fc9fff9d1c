/*
 * Runs a callback at an interval on the host's run loop, through a reference-counted handler that
 * the loop calls. `Start` finds the loop and registers the handler; the destructor silences it,
 * unregisters it and drops our reference.
 */
#include "vst3/run_loop_timer.h"

#include "base/scope_guard.h"

namespace vst3 {

class RunLoopTimer::Handler final : public Unknown {
 public:
  explicit Handler(std::function<void()> tick) : tick_(std::move(tick)) {}

  v3_timer_handler** Get() { return facet_.As<v3_timer_handler>(); }
  void Stop() { stopped_ = true; }

 private:
  void* FindInterface(const v3_tuid iid) override {
    return v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_timer_handler_iid) ? &facet_ : nullptr;
  }
  void OnTimer() {
    AddRef();  // The tick may end the timer.
    // Keeps `tick_` alive until it has returned, even if it destroys the timer that owns the
    // handler.
    const ScopeGuard release([this] { Release(); });
    if (!stopped_) tick_();
  }

  static constexpr Table<v3_timer_handler> kTable = {kUnknownTable, {kThunk<&Handler::OnTimer>}};

  Facet facet_ = {&kTable, this, this};
  std::function<void()> tick_;
  bool stopped_ = false;
};

RunLoopTimer::RunLoopTimer(Ref<v3_run_loop> loop, std::function<void()> tick)
    : loop_(loop), handler_(new Handler(std::move(tick))) {}

std::unique_ptr<RunLoopTimer> RunLoopTimer::Start(void* context, std::chrono::milliseconds interval,
                                                  std::function<void()> tick) {
  const auto loop = Ref<v3_run_loop>::Query(context, v3_run_loop_iid);
  if (!loop) return nullptr;
  std::unique_ptr<RunLoopTimer> timer(new RunLoopTimer(loop, std::move(tick)));
  // On failure the destructor of `timer` still runs and releases the handler.
  if (Call(loop, &v3_run_loop::register_timer, timer->handler_->Get(), interval.count()) != kOk) return nullptr;
  return timer;
}

RunLoopTimer::~RunLoopTimer() {
  // Comes first, so that a host which calls the handler late no longer reaches the callback.
  handler_->Stop();
  Call(loop_, &v3_run_loop::unregister_timer, handler_->Get());
  handler_->Release();
}

}  // namespace vst3
