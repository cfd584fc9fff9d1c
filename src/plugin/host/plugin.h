#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "base/relaxed.h"
#include "model/params/param_text.h"
#include "model/params/param_values.h"
#include "plugin/host/audio_block.h"
#include "plugin/host/host.h"

class EditorListener;

/// Where a change of a parameter came from.
enum class ParamSource { Reset, Host, PresetRecall, Ui, Delegate };

inline constexpr std::chrono::milliseconds kIdleInterval{20};
inline constexpr int kPresetSlots = 333;

/// What the two entry points see of the synthesizer, and what they do for it.
///
/// "Main thread" calls never overlap each other, but they need not all come from one thread: some hosts save from a
/// worker, and on Linux the idle tick has a thread of its own while the host offers no run loop. While an editor is
/// open, the tick comes from the editor's thread.
class Plugin {
 public:
  /// The host outlives the plug-in, and is not called during construction.
  explicit Plugin(Host& host) : host_(host) {}
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  virtual ~Plugin() = default;

  // Any thread.
  ParamValues& Params() { return params_; }
  const ParamValues& Params() const { return params_; }
  Host& GetHost() const { return host_; }
  int Latency() const { return latency_; }
  /// The entry point tells the host after the next idle tick.
  void SetLatency(int samples) { latency_ = samples; }
  /// Runs after a value was stored, on the thread that stored it, which may be the audio thread.
  virtual void OnParamChange(ParamId id) = 0;

  // Main thread, audio stopped. A reset comes before the first block.
  virtual void OnReset(const ProcessSetup& setup) = 0;
  virtual void OnActivate(bool /*active*/) {}

  // Audio thread.
  virtual void ProcessBlock(const AudioBlock& block) = 0;

  // Main thread.
  /// Runs `OnParamChange` for every parameter in order; once after construction.
  void ApplyAllParams();
  /// Follows `OnParamChange`; for the host's automation not before the next idle tick.
  virtual void OnParamChangeUI(ParamId, ParamSource) {}
  virtual void OnIdle() {}
  virtual void OnEditorOpen(bool /*open*/) {}
  /// The open editor sets itself, and clears itself before it closes: only itself, since a host may open the next view
  /// before it closes the last.
  void SetEditorListener(EditorListener* listener) { editorListener_ = listener; }
  void ClearEditorListener(const EditorListener* listener) {
    if (editorListener_ == listener) editorListener_ = nullptr;
  }
  bool HasEditor() const { return editorListener_ != nullptr; }
  /// The open editor, or a listener that does nothing.
  EditorListener& EditorView() const;
  virtual void Undo() {}
  virtual void Redo() {}
  /// Nothing when the state could not be written.
  virtual std::optional<Bytes> SerializeState() = 0;
  /// Restores the state that the bytes begin with, and all that follows from it. A refused state changes nothing.
  virtual bool UnserializeState(ByteSpan state) = 0;
  /// Grows with each change of what `SerializeState` writes, or may write; while it stays, so does the state. It does
  /// not follow what the host is told of (`Host::MarkProjectChanged`).
  virtual std::uint64_t StateRevision() { return 0; }
  virtual ParamTextContext TextContext() const { return {params_}; }
  static std::string_view PresetName(int slot) { return slot == 0 ? "Init" : "empty"; }

  /// Gestures nest: the host hears of the first begin and the last end of each parameter. The counts are this
  /// instance's own and are kept by the thread that edits, so they need no lock.
  void BeginGesture(ParamId id);
  void EndGesture(ParamId id);
  void EndAllGestures();
  int OpenGestures() const { return openGestures_; }
  /// While any gesture is open, a number that stays the same until all have ended.
  std::optional<int> CurrentDrag() const { return openGestures_ > 0 ? std::optional(drags_) : std::nullopt; }
  /// Stores a value as the user's edit: tells the host (in a gesture of its own, if none is open) and runs both hooks.
  void EditParam(ParamId id, double value, ParamSource source);
  /// Stores one of many values that change together, and runs both hooks if it differs: a value that stays has nothing
  /// to follow and nothing to redraw. The host is not told.
  void SetParamAndNotify(ParamId id, double value);
  /// Tells the host of the current value as an edit, and runs no hook.
  void EchoParamToHost(ParamId id);

 private:
  Host& host_;
  ParamValues params_;
  Relaxed<int> latency_ = 0;
  std::array<int, kNumParams> gestureDepth_{};
  int openGestures_ = 0;
  int drags_ = 0;
  EditorListener* editorListener_ = nullptr;
};

using PluginMaker = std::unique_ptr<Plugin> (*)(Host& host);

/// Makes a plug-in that is ready for its first reset. Creations are serialised, as they start process-wide services.
std::unique_ptr<Plugin> CreatePluginInstance(PluginMaker make, Host& host);
