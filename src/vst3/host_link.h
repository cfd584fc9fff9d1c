#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "platform/repeating_timer.h"
#include "plugin/host/param_set.h"
#include "plugin/host/plugin.h"
#include "vst3/abi.h"
#include "vst3/run_loop_timer.h"

namespace vst3 {

/// Owns the plug-in and carries parameter changes, the idle tick and notices between it and the host.
class HostLink final : public Host {
 public:
  explicit HostLink(PluginMaker make);
  ~HostLink() override;

  // Any thread.
  Plugin& GetPlugin() { return *plugin_; }
  void SetProcessing(bool processing) { processing_ = processing; }
  /// The latency, which the host then counts as knowing.
  int TellLatency();
  /// A value that the host's controller side sets.
  void SetParamFromHost(ParamId id, double normalized);

  // Main thread.
  /// Held during every main-thread call into the plug-in, the editor's included.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> LockMain() { return std::unique_lock(mainMutex_); }
  std::recursive_mutex& MainMutex() { return mainMutex_; }
  /// Starts the idle tick, on the run loop of the first of the two contexts that offers one.
  void Connect(void* context, void* factoryContext);
  /// Not under the main lock, as it waits for the tick.
  void Disconnect();
  void SetHandler(v3_component_handler** handler);
  /// While an editor is open its window drives `Tick`, so that the plug-in may touch its controls.
  void SetEditorTicks(bool editorTicks);
  void Tick();

  // Audio thread.
  void AutomateParam(ParamId id, double normalized);
  /// Reports the edits that were made on a thread from which the host may not be called.
  void ReportEdits(v3_param_changes** changes);

  // Host.
  std::string Name() const override { return name_; }
  void BeginEdit(ParamId id) override;
  void PerformEdit(ParamId id, double normalized) override;
  void EndEdit(ParamId id) override;
  void AllParamsChanged() override;
  void MarkProjectChanged() override;

 private:
  bool StoreParam(ParamId id, double normalized);
  bool MayCallHost() const { return handler_ && !onTimerThread_; }
  void TimerTick(bool onTimerThread);
  /// Notices wait for a tick on the host's own thread.
  void SendNotices();

  std::recursive_mutex mainMutex_;
  std::string name_;
  Ref<v3_component_handler> handler_;
  bool editorTicks_ = false, ticking_ = false, onTimerThread_ = false;
  bool allParamsChanged_ = false, projectChanged_ = false;
  Relaxed<bool> processing_ = false;
  Relaxed<int> latencyTold_ = -1;
  Relaxed<std::uint32_t> tickCount_;
  std::array<Relaxed<std::uint32_t>, kNumParams> automatedAtTick_{};
  ParamSet automated_, unreported_;
  std::unique_ptr<Plugin> plugin_;
  std::unique_ptr<RunLoopTimer> runLoopTimer_;
  std::unique_ptr<platform::RepeatingTimer> systemTimer_;
};

}  // namespace vst3
