#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/use_count.h"
#include "model/grain_display.h"
#include "plugin/midi/key_state.h"

class InstrumentFiles;
struct EqCompare;
struct EditorSettings;
class KeyState;
class Preferences;
class JobRunner;
class MatrixStore;
class ModRouteList;
class Orchestra;
class Ostralune;
class OscTables;
class Preferences;
class PresetActions;
class SamplerEditing;
class SamplerStore;
class ShapeEdits;
class SourceCurveTables;
class UndoHistory;
class WavetableLibrary;
class OutputMeter;
class PreviewPlayer;
class NoiseSampleBuf;
class OscSampleSet;
struct InputMeter;
class ParamValues;
struct ArpTracks;
struct EngineReadouts;
struct MidiMessage;
struct OutputMonitors;

namespace kvmoddrag {
class ModulationHost;
}
namespace kvnode {
struct FxMeters;
class SamplerContent;
}  // namespace kvnode

namespace editor {

/// The effects presets of the FX page: their library folder, and a file saved from or loaded into the instrument. A
/// load is one undo step and changes nothing when the file cannot be used.
struct FxPresetFiles {
  std::function<std::string()> folder;
  std::function<Outcome(const std::string&path)> save, load;
};

/// A family of shape files, of envelopes or of LFOs: their library folder, and the shape of unit `index` saved to or
/// loaded from a file. A load is one undo step and changes nothing when the file cannot be used. Main thread. Empty
/// while the instrument has no such files.
struct ShapeFiles {
  std::function<std::string()> folder;
  std::function<Outcome(int index, const std::string&path)> save, load;
};

class LiveValues;

/// The engine quality of this computer and the rendering's load, for the quality meter.
struct EngineQualityLink {
  std::function<int()> quality;         ///< 0 Eco, 1 Normal, 2 High.
  std::function<void(int)> setQuality;  ///< For this instance at once, for the others soon after.
  std::function<float()> loadPercent;   ///< Of one core.
  /// Of the busiest graphics engine that this process uses, 0 to 100; -1 where the system has no such counter.
  std::function<double()> gpuPercent;
};
class ParamEdits;

/// The parts of the instrument that the pages and displays of one window reach. A section or a display takes from it
/// only the few it uses and hands those on to its controls, which never see the plug-in as a whole. Each is null in
/// an editor without an instrument, as in tests that supply only what they exercise.
///
/// Each part says which thread may do what with it; page code runs on the editor thread. When a page needs something
/// of the instrument that no part offers, it adds one pointer here, at the end of its group.
struct PageLinks {
  // Parameters and gestures; live engine values.
  ParamEdits* params = nullptr;
  LiveValues* live = nullptr;
  /// The engine's read-outs: envelope and LFO positions, filter and random states, levels. Relaxed atomics.
  const EngineReadouts* engine = nullptr;
  /// Plays a message at the start of the next block, as if the host sent it.
  std::function<void(const MidiMessage&)> sendMidi;
  /// The finished output's peaks and sums since they were last taken, and its latest samples.
  OutputMeter* outputLevels = nullptr;
  OutputMonitors* output = nullptr;
  /// What each bus's effects show of themselves (gain reductions, spectra), by `kvnode::BusRow`; the master's last.
  std::array<kvnode::FxMeters*, 6> rackMeters{};
  /// The parameters as the engine reads them, for what follows from several at once (a source's polarity).
  const ParamValues* values = nullptr;

  // Routes, shapes and the modulation sources that the user draws.
  /// The routes, their undo steps and the learned controllers.
  kvmoddrag::ModulationHost* modulation = nullptr;
  ModRouteList* routes = nullptr;
  ShapeEdits* shapes = nullptr;
  MatrixStore* matrix = nullptr;
  /// The matrix as a file of its own: the folder where the user keeps them, and saving and loading one (a load is
  /// one undo step, and a refused file changes nothing). Main thread.
  struct MatrixFiles {
    std::function<std::string()> folder;
    std::function<Outcome(const std::string&path)> save, load;
  } matrixFiles;

  // Oscillator tables and the wavetable library.
  OscTables* tables = nullptr;
  WavetableLibrary* wavetables = nullptr;

  // Samples, zones and instruments.
  SamplerEditing* sampler = nullptr;
  SamplerStore* samplerStore = nullptr;
  InstrumentFiles* instruments = nullptr;
  /// Loads an impulse response into the sampler's own convolution in the background, and switches the convolution
  /// on, as one undo step, once the response is in place. Main thread.
  std::function<void(const std::string& path)> loadSamplerImpulse;
  Orchestra* orchestra = nullptr;
  /// The zones themselves, for a page that adds one beside the rest.
  kvnode::SamplerContent* samplerContent = nullptr;

  // Background jobs, presets and the undo history.
  JobRunner* jobs = nullptr;
  PresetActions* presets = nullptr;
  UndoHistory* history = nullptr;

  // The keys played, the copying of oscillators and the user's preferences.
  /// Which keys are held, and the last chord played. Any thread reads.
  const KeyState* keys = nullptr;
  /// The held keys and the drone's, as the keys and pads light them. Any thread.
  std::function<KeySet()> shownKeys;
  /// Makes oscillator `target` a copy of `source` in one undo step; false, changing nothing, while a load runs.
  std::function<bool(int source, int target)> copyOscillator;
  /// What the user chose for every window: the page layouts read "showChakra", "hideRoutingRail" and "showAudioIn",
  /// and the main menu writes them.
  Preferences* preferences = nullptr;

  /// The equalizer's two compared settings, which outlive the window.
  EqCompare* eqCompare = nullptr;
  EngineQualityLink quality;
  /// What the editor's switches and tabs hold for the instance, across openings of the editor.
  EditorSettings* editorState = nullptr;
  FxPresetFiles fxPresets;
  ShapeFiles lfoShapeFiles, envelopeShapeFiles;
  /// Auditions past the engine: the wave browser's. Main thread.
  PreviewPlayer* preview = nullptr;
  /// The samples of the oscillators and of the noise: loaded in the background (a failure changes nothing and is
  /// told), and what plays now. Main thread.
  struct VoiceSampleLink {
    std::function<void(int osc, std::vector<std::string> files)> loadOsc;
    /// An empty name takes the sample away.
    std::function<void(std::string file)> loadNoise;
    std::function<std::shared_ptr<const NoiseSampleBuf>()> noise;
    std::function<std::shared_ptr<const OscSampleSet>(int osc)> osc;
  } voiceSamples;
  /// A dropped preset (.kvxp) is loaded and a tuning (.scl, .tun) applied; false for any other file, which the control
  /// under the drop then takes itself.
  std::function<bool(const std::string& path)> openDroppedFile;
  /// The shapes of the drawn modulation sources, which their editors publish and any display reads. Editor thread.
  SourceCurveTables* sourceCurves = nullptr;

  // The arpeggiators' patterns and what they play.
  /// Both arpeggiators' banks and transports. The editor writes them field by field while the audio thread plays
  /// them; undo steps go through `history`.
  ArpTracks* arps = nullptr;
  /// A slot (0..15; another number is the current one) as a .kvarp file, and the last phrase played as a MIDI file.
  /// A pattern load is one undo step and changes nothing when the file is refused. Main thread.
  struct ArpFiles {
    std::function<std::string()> folder;
    std::function<Outcome(int arp, int slot, const std::string&path)> savePattern, loadPattern;
    std::function<Outcome(const std::string& path)> savePhrase;
    /// A new name in the exports folder for a dragged phrase; empty when there is none.
    std::function<std::string()> phrasePath;
  } arpFiles;
  /// The audio input's peaks, measured while a display marks itself active. Any thread.
  InputMeter* inputLevels = nullptr;

  /// The reverb's impulse response: a file decoded in the background and heard through "IR Mix", or none. The
  /// editor hears of the change through `ImpulseLoadedChanged`. Main thread.
  struct ReverbImpulse {
    std::function<void(const std::string& path)> load;
    std::function<void()> clear;
    std::function<bool()> loaded;
  } reverbImpulse;

  /// Held while an action sets several parameters that belong together: each edit makes its undo step, but none
  /// implies further changes. Main thread.
  UseCount* paramCascade = nullptr;

  /// The chakra tones that sound with the keys: whether tone 0..11 is on, and switching it. Any thread.
  struct ChakraToneLink {
    std::function<bool(int tone)> enabled;
    std::function<void(int tone, bool on)> set;
  } chakraTones;
  /// The grains that an oscillator's granular playback sounds now, gathered over all voices. Any thread.
  std::function<GrainDots(int osc)> oscGrains;
  /// The grains that the sampler's own voices sound now. Any thread.
  std::function<GrainDots()> samplerGrains;
};

/// Holds back the follow-up changes of the user's edits for as long as it lives; nothing without an instrument.
inline std::optional<UseCount::Use> SuppressParamCascade(const PageLinks& links) {
  return links.paramCascade ? std::optional(links.paramCascade->Begin()) : std::nullopt;
}

/// The links of an editor over its instrument. `params`, `live` and `modulation` belong to the editor.
PageLinks LinksTo(Ostralune& synth, ParamEdits& params, LiveValues& live, kvmoddrag::ModulationHost* modulation);

}  // namespace editor
