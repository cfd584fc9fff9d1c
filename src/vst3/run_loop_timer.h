#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "vst3/abi.h"

namespace vst3 {

/// A timer on the run loop that Linux hosts lend their plug-ins. Main thread.
class RunLoopTimer {
 public:
  /// Null when `context` (a host context or a view's frame) offers no run loop.
  static std::unique_ptr<RunLoopTimer> Start(void* context, std::chrono::milliseconds interval,
                                             std::function<void()> tick);
  ~RunLoopTimer();

 private:
  class Handler;

  RunLoopTimer(Ref<v3_run_loop> loop, std::function<void()> tick);

  Ref<v3_run_loop> loop_;
  Handler* handler_;  ///< Counted, as the host may hold it for longer than we do.
};

}  // namespace vst3
