/*
 * Stores parameter edits, then runs the hooks and tells the host. Each echo to the host goes
 * through the gesture counts, so it joins a drag already open. Creation applies the stored values
 * before handing out the instance.
 */
#include "plugin/host/plugin.h"

#include <mutex>

#include "plugin/editor_listener.h"

void Plugin::ApplyAllParams() {
  for (int index = 0; index < kNumParams; ++index) OnParamChange(static_cast<ParamId>(index));
}

EditorListener& Plugin::EditorView() const {
  static EditorListener none;
  return editorListener_ ? *editorListener_ : none;
}

void Plugin::BeginGesture(ParamId id) {
  if (gestureDepth_[id]++ > 0) return;
  // Begin A, begin B, end A: the number stays; it rises at the first begin after B ends too.
  if (openGestures_++ == 0) ++drags_;
  host_.BeginEdit(id);
}

void Plugin::EndGesture(ParamId id) {
  // An end without a begin stops at the first test, so the count never goes below zero.
  if (gestureDepth_[id] == 0 || --gestureDepth_[id] > 0) return;
  --openGestures_;
  host_.EndEdit(id);
}

void Plugin::EndAllGestures() {
  for (int index = 0; index < kNumParams; ++index)
    while (gestureDepth_[index] > 0) EndGesture(static_cast<ParamId>(index));
}

void Plugin::EditParam(ParamId id, double value, ParamSource source) {
  // The result is ignored: even an unchanged value reaches hooks and host.
  params_.Set(id, value);
  OnParamChange(id);
  EchoParamToHost(id);
  OnParamChangeUI(id, source);
}

void Plugin::SetParamAndNotify(ParamId id, double value) {
  if (!params_.Set(id, value)) return;
  OnParamChange(id);
  OnParamChangeUI(id, ParamSource::Delegate);
}

void Plugin::EchoParamToHost(ParamId id) {
  BeginGesture(id);
  host_.PerformEdit(id, params_.GetNormalized(id));
  EndGesture(id);
}

std::unique_ptr<Plugin> CreatePluginInstance(PluginMaker make, Host& host) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  std::unique_ptr<Plugin> plugin = make(host);
  plugin->ApplyAllParams();
  return plugin;
}
