#pragma once

#include <functional>
#include <string_view>

#include "files/state/saved_state.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/matrix_store.h"
#include "plugin/session/sampler_store.h"
#include "plugin/session/voice_samples.h"

class ParamLinks;
class Performance;
class Plugin;
class Renderer;
class WavetableLibrary;
namespace kvnode {
class Engine;
}

/// What the sound of an instance is made of, and who follows when it is replaced.
struct SessionParts {
  Plugin& plugin;
  kvnode::Engine& engine;
  Renderer& audio;
  ParamLinks& links;
  Performance& performance;
  WavetableLibrary& wavetables;
  /// After a sound was applied, with its undo label: the parts above the session (the undo history, the wavetable
  /// editor's documents, the window) start again from it.
  std::function<void(std::string_view undoLabel)> applied;
  /// Whether the oscillator plays its wavetable-editor table; a table that it does not play is not saved, so that a
  /// restored sound plays what it played when it was saved.
  std::function<bool(int osc)> playsEditTable;
};

/// The sound of one instance as a whole: gathers it for saving, and replaces it while audio runs.
class Session {
 public:
  explicit Session(SessionParts parts);
  ~Session();

  // Any thread but the audio thread.
  MatrixStore& Matrix() { return matrix_; }
  SamplerStore& Sampler() { return sampler_; }
  VoiceSamples& Samples() { return samples_; }
  JobRunner& Jobs() { return *jobs_; }
  SoundDetails Details() const;
  std::string PresetName() const;
  /// The name of oscillator `osc`'s own table, as the file it came from; empty for a drawn one.
  std::string TableName(int osc) const;
  /// `edit` must not call back.
  void EditDetails(const std::function<void(SoundDetails&)>& edit);
  /// Grows with each change of the sound that no parameter makes: of its details and its zones, and with each load that
  /// ends.
  std::uint64_t Revision() const;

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
  void ApplyParams(const SavedState& state);
  void ChooseWavesByKey(const SavedState& state);

  SessionParts parts_;
  std::unique_ptr<JobRunner> jobs_;
  MatrixStore matrix_;
  SamplerStore sampler_;
  VoiceSamples samples_;
  std::array<LostWave, kSavedOscs> lostWaves_;
  mutable std::mutex detailsMutex_;
  SoundDetails details_;
  std::atomic<std::uint64_t> detailsEdits_{0};
};
