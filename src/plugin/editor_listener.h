#pragma once

#include <string_view>

#include "model/params/param_ids.h"

enum class ParamSource;
enum class LoadTarget;

/// What the plug-in asks of an open editor. The plug-in holds one while an editor is open and none otherwise, so
/// everything it does works without a window. Each call has a default that does nothing, so that an editor answers
/// only what its controls need. Main thread only; no call may set or clear the listener.
///
/// "Main thread" is whichever thread holds the plug-in's main lock: a host may restore a sound from a worker while the
/// window's thread waits. So an answer keeps what it was told, and the window acts on it when it next draws.
class EditorListener {
 public:
  virtual ~EditorListener() = default;

  /// Every idle tick while the editor is open; then the tick comes from the editor's own thread.
  virtual void IdleTick() {}

  /// A short notice that goes away by itself after the given time.
  virtual void ShowNotice(std::string_view /*text*/, double /*seconds*/) {}
  /// A message that waits for the user to close it.
  virtual void ShowMessage(std::string_view /*text*/) {}
  /// A short message over the sampler's sample display (slicing, an unreadable file).
  virtual void ShowSamplerMessage(std::string_view /*text*/) {}
  /// What a sampler load failed on or left out: it stays until the user does something next.
  virtual void ShowSamplerLoadNotice(std::string_view text) { ShowSamplerMessage(text); }
  /// A load into the sampler installed what it read: what a load before it failed on no longer shows.
  virtual void SamplerLoadLanded() {}
  /// A file that the sound names could not be loaded into `target`; `cause` is in the user's words.
  virtual void ShowFailedLoad(LoadTarget /*target*/, std::string_view /*cause*/) {}
  /// A job of `target` was dropped for a later one: told whatever that one does after.
  virtual void ShowDroppedLoad(LoadTarget target, std::string_view notice) { ShowFailedLoad(target, notice); }

  /// Parameters, routes and documents may all have changed: every control takes its current value and is drawn
  /// again, and the pages lay themselves out again.
  virtual void RefreshAllControls() {}
  /// The sound's documents were replaced (a restore, a preset, Init, undo or redo): the EQ's compare snapshots are
  /// dropped, and the remap, shape and wavetable editors read their documents again.
  virtual void ReloadDocuments() {}
  /// The name of the current sound, as the preset selector shows it ("Init" for an empty name).
  virtual void ShowPresetName(std::string_view /*name*/) {}
  /// Follows the plug-in's reaction to a change of one parameter, for the controls and pages that depend on it.
  virtual void ParamChanged(ParamId /*id*/, ParamSource /*source*/) {}
  /// The audio input's section shows the controls of `mode`; `fromOutside` is true when the editor did not set it.
  virtual void ShowAudioInputMode(int /*mode*/, bool /*fromOutside*/) {}

  /// The sampler's zones changed: loaded, edited, erased or put back by undo.
  virtual void SamplerZonesChanged() {}
  /// The instrument's name, section or articulation changed.
  virtual void InstrumentNameChanged() {}
  /// A wavetable slot, an LFO's shape or a step sequence changed: the wave and LFO displays read them again.
  virtual void ShapesChanged() {}
  /// An impulse response was loaded into or removed from the reverb; the effects rack lays itself out again.
  virtual void ImpulseLoadedChanged(bool /*loaded*/) {}
};
