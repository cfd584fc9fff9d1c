#pragma once

#include <memory>

#include "base/bytes.h"
#include "base/result.h"
#include "files/state/matrix_state.h"
#include "files/state/preset_meta.h"
#include "files/state/sampler_state.h"
#include "model/impulse_response.h"
#include "model/osc_sample_set.h"
#include "model/params/param_ids.h"

using SavedParams = std::array<double, kNumParams>;

/// The oscillators' short frames come first, then the LFOs' shapes.
inline constexpr int kWaveSlots = kSavedOscs + kSavedLfos;
inline constexpr int kMaxSavedWaveFrames = 256;

struct SavedOscillator {
  std::vector<float> table;  ///< Its own wavetable, as whole frames; empty for none.
  float tableHz = 0;
  std::string waveKey;  ///< Finds the chosen wave again in a library whose numbers have changed.
  std::vector<std::string> sampleFiles;
  /// The main sample and its layers. Read as empty unless all of them were stored: then the files have to be loaded.
  std::vector<SampleBuffer> samples;
};

/// The parts of a sound that nothing plays.
struct SoundDetails {
  std::string presetName = "Init";
  PresetMeta meta;
  std::array<std::string, kSavedOscs> tableNames;
  /// What the wavetable editor works on: 256 frames, or nothing.
  std::array<std::vector<float>, kSavedOscs> editorTables;
  /// Frames of 512 samples: the first of each oscillator's slot, and those after the first of every slot.
  std::array<LfoTable, kSavedOscs> oscFirstFrames{};
  std::array<std::vector<float>, kWaveSlots> furtherFrames;
  StoredSample shortSample;
};

/// A whole sound; by default a new one. It is large: keep it on the heap.
struct SavedState {
  SavedState();

  SavedParams params;
  MatrixState matrix;
  std::array<SavedOscillator, kSavedOscs> oscs;
  StoredSample noise;  ///< With a path and no frames, the file has to be loaded.
  SamplerState sampler;
  std::shared_ptr<const ImpulseResponse> samplerImpulse, reverbImpulse;
  SoundDetails details;
};

/// The chunk that hosts and presets store, in the newest layout. What exceeds the layout's limits is cut or left out.
Bytes WriteSavedState(const SavedState& state);

/// Reads a chunk of any version and brings it up to date. Values are put in their ranges. A block whose count is too
/// large but whose length is still known (routes, shape nodes, a path, a table of fixed-size frames) is stepped over
/// and takes its default, so the blocks behind it are read. A chunk that is cut short, whose counts cannot be true
/// where they alone say where the next block starts, or whose parameters make no sense is refused.
Result<std::unique_ptr<SavedState>> ReadSavedState(ByteSpan chunk);
