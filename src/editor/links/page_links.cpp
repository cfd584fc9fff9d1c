/*
 * Gathers what the editor's pages need from the synthesizer into one struct of pointers and
 * callbacks. Objects that pages use directly are passed by address, while actions, file handling
 * and values looked up on demand are passed as callbacks that call into the synthesizer. Small
 * helpers ahead of it collect the effect meters and sort a dropped file: a preset is loaded here,
 * and anything else is tried as a tuning.
 */
#include "editor/links/page_links.h"

#include "base/text.h"
#include "editor/header/main_menu.h"
#include "engine/effects/fx_rack.h"
#include "files/library/preference_keys.h"
#include "platform/files.h"
#include "platform/gpu_load.h"
#include "plugin/editor_listener.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/ostralune.h"
#include "plugin/params/oscillator_copy.h"
#include "plugin/session/arp_patterns.h"
#include "plugin/session/preset_actions.h"
#include "plugin/session/shape_edits.h"
#include "plugin/session/sound_files.h"

namespace editor {
namespace {

// The index in the array is the number of the bus row, so readers must use the same order as the
// row enumeration. The pointers lead into the engine's rack and own nothing.
std::array<kvnode::FxMeters*, 6> RackMeters(kvnode::Engine& engine) {
  std::array<kvnode::FxMeters*, 6> meters;
  for (int row = 0; row < static_cast<int>(meters.size()); ++row)
    meters[row] = &engine.Rack(static_cast<kvnode::BusRow>(row)).Meters();
  return meters;
}

/// The extension after the last dot, in lower case; empty without one.
std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  // A dot ahead of the last slash belongs to a folder: in "kit.v2/lead" the dot is at 3 and the
  // slash at 6, so there is no extension. The slash is checked against npos first, because npos is
  // larger than any dot's index and would make every bare file name look as if it had none. Both
  // kinds of slash count.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return ToLower(path.substr(dot + 1));
}

// A preset that cannot be loaded is still taken, and says why, rather than offered to the control as another file.
bool OpenDroppedFile(Ostralune& synth, const std::string& path) {
  constexpr double kFailedPresetSeconds = 6;
  const std::string extension = ExtensionOf(path);
  // The extension is already in lower case, so the comparison takes any spelling of it.
  if (extension == "kvxp") {
    // The preset's name is the file name without folder and extension. It goes through the
    // platform's path type and back, so the text conversion stays in one place.
    const std::string name = platform::FromPath(platform::ToPath(path).stem());
    // The result lives only as long as the if statement, which is why the notice is built and
    // shown inside it.
    if (const Outcome loaded = synth.Presets().RequestFileAction(FileAction::LoadPreset, path, name); !loaded)
      synth.EditorView().ShowNotice(FailedPresetLoadNotice(name, loaded.GetError().message), kFailedPresetSeconds);
    // True means that the file was dealt with, whether it loaded or not; for other files the
    // answer comes from the tuning import.
    return true;
  }
  // A tuning dropped is taken as the menu takes it, with the reference pitch that goes with it.
  return ImportTuningFile(synth, path);
}

}  // namespace

// The struct borrows everything it is given. Its callbacks hold the synthesizer by reference, and
// the edits, live values and modulation host are kept as bare pointers, so all of them must
// outlive the links and any copy made of them.
PageLinks LinksTo(Ostralune& synth, ParamEdits& params, LiveValues& live, kvmoddrag::ModulationHost* modulation) {
  // Callbacks that capture this reference refer to the session itself and not to the local name,
  // so they stay valid after the return. The session must live as long as they do.
  Session& sound = synth.Sound();
  // Designated initializers have to follow the order in which the struct declares its fields, so a
  // new link goes at its declared place. Addresses are taken once, here, so the objects behind
  // them must not be replaced while the links are in use; a callback looks its object up again at
  // each call and suits what may change. The GPU load reader is the exception: it is made once
  // with the links and held by a shared pointer, so copies of that callback read through the same
  // one.
  return {
      .params = &params,
      .live = &live,
      .engine = &synth.Engine().Readouts(),
      .sendMidi = [&synth](const MidiMessage& message) { synth.SendMidiFromEditor(message); },
      .outputLevels = &synth.Audio().OutputLevels(),
      .output = &synth.Engine().Monitors(),
      .rackMeters = RackMeters(synth.Engine()),
      .values = &synth.Params(),
      .modulation = modulation,
      .routes = &synth.Engine().Inputs().routes,
      .shapes = &synth.Shapes(),
      .matrix = &sound.Matrix(),
      .matrixFiles = {.folder =
                          [&synth] {
                            // The folder is looked up at each call, so a change of the stored
                            // preference takes effect without new links.
                            return synth.UserPreferences().Stored().GetLibraryFolderPath(preference::kMatrixPresets);
                          },
                      .save = [&synth](const std::string& path) { return SaveMatrixFile(synth, path); },
                      .load = [&synth](const std::string& path) { return LoadMatrixFile(synth, path); }},
      .tables = &synth.Tables(),
      .wavetables = &synth.Wavetables(),
      .sampler = &synth.Editing(),
      .samplerStore = &sound.Sampler(),
      .instruments = &synth.Instruments(),
      .loadSamplerImpulse =
          [&synth](const std::string& path) {
            // The load is only started here, and the inner callback reports its end. It captures
            // the synthesizer as well, so the synthesizer must still be there when the load
            // finishes.
            synth.Instruments().StartImpulseLoad(path, [&synth] { synth.Idle().SamplerImpulseLoaded(); });
          },
      .orchestra = &synth.Orchestral(),
      .samplerContent = &synth.Engine().Inputs().sampler,
      .jobs = &sound.Jobs(),
      .presets = &synth.Presets(),
      .history = &synth.History(),
      .keys = &synth.GetPerformance().Keys(),
      .shownKeys = [&synth] { return synth.KeysToShow(); },
      .copyOscillator = [&synth](int source, int target) { return CopyOscillator(synth, source, target); },
      .preferences = &synth.UserPreferences().Stored(),
      .eqCompare = &synth.EditorState().eqCompare,
      .quality = {.quality = [&synth] { return synth.Audio().Conditions().engineQuality.Get(); },
                  .setQuality = [&synth](int quality) { synth.UserPreferences().SetEngineQuality(quality); },
                  .loadPercent = [&synth] { return synth.Audio().Load().average.Get(); },
                  .gpuPercent = [gpu = std::make_shared<platform::GpuLoad>()] { return gpu->Read(); }},
      .editorState = &synth.EditorState(),
      .fxPresets = {.folder =
                        [&synth] {
                          // Each kind of file has its own preference key; the wrong one would open
                          // the dialog in another kind's folder.
                          return synth.UserPreferences().Stored().GetLibraryFolderPath(preference::kFxPresets);
                        },
                    .save = [&synth](const std::string& path) { return WriteFxPresetFile(synth, path); },
                    .load = [&synth](const std::string& path) { return ReadFxPresetFile(synth, path); }},
      .lfoShapeFiles =
          {.folder = [&synth] { return synth.UserPreferences().Stored().GetLibraryFolderPath(preference::kLfoShapes); },
           .save = [&synth](int lfo, const std::string& path) { return synth.Shapes().WriteLfoShapeFile(lfo, path); },
           .load = [&synth](int lfo, const std::string& path) { return synth.Shapes().ReadLfoShapeFile(lfo, path); }},
      .envelopeShapeFiles =
          {.folder = [&synth] { return synth.UserPreferences().Stored().GetLibraryFolderPath(preference::kEnvShapes); },
           .save = [&synth](int env,
                            const std::string& path) { return synth.Shapes().WriteEnvelopeShapeFile(env, path); },
           .load = [&synth](int env,
                            const std::string& path) { return synth.Shapes().ReadEnvelopeShapeFile(env, path); }},
      .preview = &synth.Audio().Preview(),
      .voiceSamples = {.loadOsc =
                           [&sound](int osc, std::vector<std::string> files) {
                             // The list arrives by value, so it can be moved on without a second
                             // copy of the strings.
                             sound.Samples().LoadOscSamples(osc, std::move(files));
                           },
                       .loadNoise = [&sound](std::string file) { sound.Samples().LoadNoiseSample(std::move(file)); },
                       .noise = [&synth] { return synth.Engine().Inputs().noiseSample.Latest(); },
                       .osc =
                           [&synth](int osc) {
                             // The index is checked before the cast, since a negative one would
                             // turn into a huge unsigned number. Oscillators 0 to 2 have a slot; 3
                             // or -1 gives null, which callers have to expect.
                             return osc >= 0 && osc < 3
                                        ? synth.Engine().Inputs().oscSamples[static_cast<std::size_t>(osc)].Latest()
                                        : nullptr;
                           }},
      .openDroppedFile = [&synth](const std::string& path) { return OpenDroppedFile(synth, path); },
      .sourceCurves = &synth.EditorState().sourceCurves,
      .arps = &synth.GetPerformance().Arps(),
      .arpFiles =
          {.folder = [&synth] { return synth.UserPreferences().Stored().GetLibraryFolderPath(preference::kFxArp); },
           .savePattern = [&synth](int arp, int slot,
                                   const std::string& path) { return SaveArpPatternFile(synth, arp, slot, path); },
           .loadPattern = [&synth](int arp, int slot,
                                   const std::string& path) { return LoadArpPatternFile(synth, arp, slot, path); },
           .savePhrase = [&synth](const std::string& path) { return SaveMidiPhraseFile(synth, path); },
           .phrasePath = [] { return MidiPhraseExportPath(); }},
      .inputLevels = &synth.Audio().InputLevels(),
      .reverbImpulse = {.load =
                            [&synth](const std::string& path) {
                              // Heard at once, as one undo step.
                              synth.Instruments().StartReverbImpulseLoad(path,
                                                                         [&synth] { synth.Idle().ImpulseLoaded(); });
                            },
                        .clear = [&synth] { synth.Instruments().ClearReverbImpulse(); },
                        .loaded = [&synth] { return synth.Engine().StoredImpulseResponse() != nullptr; }},
      .paramCascade = &synth.Reactions().CascadeSuppression(),
      .chakraTones = {.enabled = [&synth](int tone) { return synth.GetPerformance().Pads().ChakraToneEnabled(tone); },
                      .set = [&synth](int tone, bool on) { synth.GetPerformance().Pads().SetChakraTone(tone, on); }},
      .oscGrains = [&synth](int osc) { return synth.Engine().CollectOscGrains(osc); },
      .samplerGrains = [&synth] { return synth.Engine().CollectSamplerGrains(); }};
}

}  // namespace editor
