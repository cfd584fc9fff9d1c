#pragma once

#include <functional>
#include <span>

#include "base/use_count.h"
#include "engine/audioin/audio_input_stage.h"
#include "engine/core/engine.h"
#include "engine/mapping/param_mapper.h"
#include "plugin/audio/output_finish.h"
#include "plugin/audio/processing_load.h"
#include "plugin/audio/restore_fade.h"
#include "plugin/host/audio_block.h"
#include "plugin/midi/midi_input.h"
#include "plugin/midi/note_sender.h"

/// What the rest of the plug-in tells the audio thread about its own work and settings. Any thread.
struct RenderConditions {
  UseCount pendingLoadJobs;  ///< Offline rendering waits for these.
  /// Offline, before each sub-block: starts the loads that the settings ask for, which would wait for an idle tick.
  /// Set before the audio starts.
  std::function<void()> startRequestedLoads;
  Relaxed<bool> samplesLoading;
  Relaxed<int> engineQuality{2};
};

/// The audio thread's work. It cuts the host's blocks into sub-blocks on a grid of 64 samples that runs on from block
/// to block, and takes each from its MIDI through the mapping and the engine to the finished output.
class Renderer {
 public:
  /// All three must outlive the renderer.
  Renderer(const ParamValues& values, kvnode::Engine& engine, Performance& performance);

  // Any thread; each of these says who may do what with it.
  RenderConditions& Conditions() { return conditions_; }
  MidiInput& Midi() { return midiIn_; }
  RestoreFade& Fade() { return restoreFade_; }
  RestoreMute& Mute() { return finish_.Mute(); }
  PreviewPlayer& Preview() { return finish_.Preview(); }
  InputMeter& InputLevels() { return inputMeter_; }
  OutputMeter& OutputLevels() { return finish_.Meter(); }
  const ProcessingLoad& Load() const { return load_; }

  // Any thread.
  /// A resting instance maps and renders nothing. Call this after a change that it should notice all the same.
  void Wake() { silence_.Wake(); }
  /// The latency that the audio has now, which the host may not know yet.
  int CurrentLatency() const { return currentLatency_; }
  bool IsOffline() const { return offline_; }
  double SampleRate() const { return sampleRate_; }
  int MaxBlockFrames() const { return preparedBlockFrames_; }

  // Set-up thread, audio stopped.
  void Reset(const ProcessSetup& setup);

  // Audio thread.
  void ProcessBlock(const AudioBlock& block);

 private:
  /// At most 64 frames of a host's block.
  struct SubBlock {
    const float* inputLeft;
    const float* inputRight;
    kvnode::StereoSpan output;
    std::span<const MidiMessage> midi;  ///< Their offsets count from the start of the host's block.
    int start;                          ///< In the host's block.
    TimeInfo time;
  };

  void RenderSubBlock(const SubBlock& block);
  void WaitForLoads();
  void TakeInputs();
  void PlayEvents(const SubBlock& block);
  bool CanIdle() const;
  void RenderEngine(const SubBlock& block);
  void MapSettings(const TimeInfo& time, int frames);
  kvnode::MappingContext Context(const TimeInfo& time) const;

  const ParamValues& values_;
  kvnode::Engine& engine_;
  Performance& performance_;
  RenderConditions conditions_;
  kvnode::ParamMapper mapper_;
  kvnode::AudioInputStage audioIn_;
  RestoreFade restoreFade_;
  Declick declick_;
  SilenceWatch silence_;
  OutputFinish finish_;
  MidiInput midiIn_;
  NoteSender midiOut_;
  InputMeter inputMeter_;
  ProcessingLoad load_;

  Relaxed<double> sampleRate_{44100};
  Relaxed<int> currentLatency_;
  /// An idle sub-block has passed since the latency was last worked out; it is, once at the end of the block.
  bool idleLatencyDue_ = false;
  Relaxed<bool> offline_;
  int preparedBlockFrames_ = 0;  ///< 0 until the first reset.
  int controlTickPhase_ = 0;
  bool inputConnected_ = false;
};
