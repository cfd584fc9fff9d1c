#pragma once

#include "base/fixed_vector.h"
#include "engine/core/buses/bus_filters.h"
#include "engine/core/buses/bus_mixer.h"
#include "engine/core/buses/master_finish.h"
#include "engine/core/buses/master_pan_width.h"
#include "engine/core/buses/sampler_feed.h"
#include "engine/core/engine.h"
#include "engine/core/global/global_modulation.h"
#include "engine/core/multi_core_pool.h"
#include "engine/core/note_handler.h"
#include "engine/core/note_recorder.h"
#include "engine/core/voice_manager.h"
#include "engine/sampler/poly_sampler_layer.h"
#include "engine/voice/voice_loop.h"

namespace kvnode {

/// What the engine is made of, and the way of each event to the parts it concerns. Only the engine's own sources
/// include this.
struct Engine::Parts final : EventHandler {
  Parts(TestParams& sharedParams, EngineInputs& inputs, EngineReadouts& readouts)
      : params(sharedParams),
        voices(VoiceManager::kVoiceCount, params),
        voiceManager(voices.Voices()),
        modulation(params, voices, readouts),
        notes(params, voiceManager, modulation),
        sampler(params, inputs.sampler, inputs.samplerImpulse, readouts.sampler) {}

  // Audio thread.
  void Run(const EngineEvent& event) override;
  void EndOfEvents() override { RunHeldSamplerNotes(); }
  void SilenceAll();
  /// A change of sample rate leaves the sampler's voices to the sampler.
  void SilenceAllButSampler();
  void UpdateTonePadLevel();

  TestParams& params;
  VoiceLoop voices;
  VoiceManager voiceManager;
  GlobalModulation modulation;
  NoteHandler notes;
  NoteRecorder recorder;
  PolySamplerLayer sampler;
  SamplerFeed samplerFeed;
  BusMixer mixer;
  BusFilters busFilters;
  MasterPanWidth panWidth;
  MasterFinish finish;
  MultiCorePool::Registration poolRegistration;

  double sampleRate = 0;  ///< 0 until the engine is prepared.
  double beatPhase = 0;
  FxContext fxContext;
  bool previewActive = false;

 private:
  /// The sampler's share of the notes of one dispatch, run after the synthesizer's: each side's starts then run one
  /// after another, with their code and state at hand. Nothing but the notes runs between the two sides.
  static constexpr int kHeldSamplerNotes = 64;
  FixedVector<EngineEvent, kHeldSamplerNotes> heldSamplerNotes_;

  void RunNote(const EngineEvent& event);
  void RunSamplerNote(const EngineEvent& event);
  void RunHeldSamplerNotes();
  void RunChannelExpression(const EngineEvent& event);
  void RecordNoteEvent(int note, int velocity);
};

}  // namespace kvnode
