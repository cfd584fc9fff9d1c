#pragma once

#include "files/state/saved_state.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/matrix_store.h"
#include "plugin/session/sampler_store.h"
#include "plugin/session/shape_edits.h"
#include "plugin/session/voice_samples.h"

class Ostralune;

/// The sound of one instance as a whole: gathers it for saving, and replaces it while audio runs.
class Session {
 public:
  /// Needs the plug-in's engine, performance and renderer.
  explicit Session(Ostralune& plugin);
  ~Session();

  // Any thread but the audio thread.
  MatrixStore& Matrix() { return matrix_; }
  SamplerStore& Sampler() { return sampler_; }
  VoiceSamples& Samples() { return samples_; }
  ShapeEdits& Shapes() { return shapes_; }
  JobRunner& Jobs() { return *jobs_; }
  SoundDetails Details() const;
  std::string PresetName() const;
  /// `edit` must not call back.
  void EditDetails(const std::function<void(SoundDetails&)>& edit);

  // Main thread.
  std::unique_ptr<SavedState> Capture() const;
  /// Fades what sounds. Files that the sound names are loaded in the background. The host is not told of the
  /// parameters. The undo history starts again, with a step of that label.
  void Apply(std::unique_ptr<SavedState> state, std::string_view undoLabel = "Restore");
  /// A chunk that is refused changes nothing.
  Outcome Restore(ByteSpan chunk);
  /// Back to the sound of a new instance.
  void Init() { Apply(std::make_unique<SavedState>(), "Init"); }

 private:
  /// A wave that the library does not have. It stays in the sound until another is chosen.
  struct LostWave {
    std::string key;
    int index = -1;
  };

  void CaptureTables(SavedState& state) const;
  void ApplyTables(const SavedState& state);
  void ResetEditorDocuments();
  void ApplyParams(const SavedState& state);
  void ChooseWavesByKey(const SavedState& state);

  Ostralune& plugin_;
  std::unique_ptr<JobRunner> jobs_;
  MatrixStore matrix_;
  SamplerStore sampler_;
  VoiceSamples samples_;
  ShapeEdits shapes_;
  std::array<LostWave, kSavedOscs> lostWaves_;
  mutable std::mutex detailsMutex_;
  SoundDetails details_;
};
