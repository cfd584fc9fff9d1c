#pragma once

#include <atomic>

#include "plugin/audio/stable_value_filter.h"

class AbMorph;
class InstrumentFiles;
class Orchestra;
class ParamLinks;
class PendingParams;
class Performance;
class Plugin;
class PreferenceSync;
class PresetActions;
class Renderer;
class SamplerEditing;
class Session;
class UndoHistory;
class WavetableLibrary;
namespace kvnode {
class Engine;
}

/// Every part that the idle tick drives. They outlive the service.
struct IdleParts {
  Plugin& plugin;
  kvnode::Engine& engine;
  Renderer& audio;
  AbMorph& morph;
  PendingParams& pending;
  Performance& performance;
  PresetActions& presets;
  SamplerEditing& editing;
  Orchestra& orchestra;
  UndoHistory& history;
  PreferenceSync& preferences;
  Session& sound;
  WavetableLibrary& wavetables;
  ParamLinks& links;
  InstrumentFiles& instruments;
};

/// The main thread's recurring work: what the audio thread has asked for, and what it may not do itself. It runs every
/// 20 ms, with or without an editor.
class IdleService {
 public:
  explicit IdleService(IdleParts parts) : parts_(parts) {}

  // Any thread.
  void RequestWavetables() { wavetablesRequested_ = true; }
  /// The user has loaded an impulse response into the reverb, or into the sampler's own convolution.
  void ImpulseLoaded() { impulseLoaded_ = true; }
  void SamplerImpulseLoaded() { samplerImpulseLoaded_ = true; }

  // Main thread.
  void Tick();
  /// Tells the host without waiting for the latency to settle.
  void ReportLatencyNow();
  /// Loads the oscillators' tables, so that the first note finds them; waits for a read or a scan that holds the
  /// library. For the start of processing, before the first block.
  void PreTouchWavetables();
  /// The same without waiting: what a read or a scan keeps from reading now, the library's loader reads soon after.
  void PreTouchWavetablesUnlessBusy();

  // Main thread, or the audio thread of an offline render.
  /// Starts moving the sampler's samples to disk or into memory, when the settings ask for it.
  void FollowStreaming();

 private:
  /// A host may interrupt its audio for each change of latency, so a knob that is being turned is not reported.
  static constexpr int kLatencySettleTicks = 30, kLatencyLatestTicks = 90;

  void FreeRetiredRecords();
  void ReportSettledLatency();
  void KeepWavetablesLoaded();
  void FollowImpulse();
  void FollowSampler();
  void ShowEditorWhatChanged();

  IdleParts parts_;
  StableValueFilter latencyFilter_{kLatencySettleTicks, kLatencyLatestTicks};
  std::atomic<bool> wavetablesRequested_{false};
  std::atomic<bool> impulseLoaded_{false}, samplerImpulseLoaded_{false};
  bool hadImpulse_ = false;
  int zonesSeen_ = -1;
  int rootSeen_ = -1;
  std::uint64_t samplerLandedSeen_ = 0;
};
