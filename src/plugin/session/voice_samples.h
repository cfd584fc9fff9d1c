#pragma once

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
  void LoadOscSamples(int osc, std::vector<std::string> files);
  void LoadNoiseSample(std::string file);

 private:
  void ApplyOsc(int osc, std::vector<SampleBuffer> samples, std::vector<std::string> files);
  void ApplyNoise(StoredSample noise);

  kvnode::EngineInputs& inputs_;
  JobRunner& jobs_;

  /// The files that a restored sound names without holding their frames; they count while there is no sample.
  mutable std::mutex mutex_;
  std::array<std::vector<std::string>, kSavedOscs> awaitedOscFiles_;
  std::string awaitedNoiseFile_;
};
