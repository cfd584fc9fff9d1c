#pragma once

#include <atomic>
#include <mutex>

#include "engine/core/engine_inputs.h"
#include "files/state/saved_state.h"
#include "plugin/session/job_runner.h"

/// Saves, restores and loads the samples of the oscillators and of the noise generator. Files that are still loading,
/// or could not be found, stay in what is saved. Any thread but the audio thread.
class VoiceSamples {
 public:
  VoiceSamples(kvnode::EngineInputs& inputs, JobRunner& jobs) : inputs_(inputs), jobs_(jobs) {}

  void Capture(SavedState& state) const;
  /// Takes the samples out of `state`; those that it only names follow in the background.
  void Apply(SavedState& state);

  // In the background; a failure changes nothing. No file takes the sample away at once.
  /// The user's choice: a root that the first file names becomes the oscillator's "Root" (`TakeNamedRoot`).
  void LoadOscSamples(int osc, std::vector<std::string> files) { LoadOscFiles(osc, std::move(files), true); }
  void LoadNoiseSample(std::string file);

  /// Once, the root key that a loaded file gave the oscillator; -1 for none.
  int TakeNamedRoot(int osc) { return namedRoots_[osc].exchange(-1); }

 private:
  void LoadOscFiles(int osc, std::vector<std::string> files, bool takeRoot);
  void ApplyOsc(int osc, std::vector<SampleBuffer> samples, std::vector<std::string> files);
  void ApplyNoise(StoredSample noise);

  kvnode::EngineInputs& inputs_;
  JobRunner& jobs_;

  /// The files that a restored sound names without holding their frames; they count while there is no sample.
  mutable std::mutex mutex_;
  std::array<std::vector<std::string>, kSavedOscs> awaitedOscFiles_;
  std::string awaitedNoiseFile_;
  std::array<std::atomic<int>, kSavedOscs> namedRoots_{-1, -1, -1};
};
