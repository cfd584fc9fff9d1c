#include "editor/links/page_links.h"

#include "plugin/ostralune.h"
#include "plugin/params/oscillator_copy.h"

namespace editor {

PageLinks LinksTo(Ostralune& synth, ParamEdits& params, LiveValues& live, kvmoddrag::ModulationHost* modulation) {
  Session& sound = synth.Sound();
  return {.params = &params,
          .live = &live,
          .engine = &synth.Engine().Readouts(),
          .sendMidi = [&synth](const MidiMessage& message) { synth.SendMidiFromEditor(message); },
          .modulation = modulation,
          .routes = &synth.Engine().Inputs().routes,
          .shapes = &sound.Shapes(),
          .matrix = &sound.Matrix(),
          .tables = &synth.Tables(),
          .wavetables = &synth.Wavetables(),
          .sampler = &synth.Editing(),
          .samplerStore = &sound.Sampler(),
          .instruments = &synth.Instruments(),
          .orchestra = &synth.Orchestral(),
          .jobs = &sound.Jobs(),
          .presets = &synth.Presets(),
          .history = &synth.History(),
          .keys = &synth.GetPerformance().Keys(),
          .copyOscillator = [&synth](int source, int target) { return CopyOscillator(synth, source, target); },
          .preferences = &synth.UserPreferences().Stored()};
}

}  // namespace editor
