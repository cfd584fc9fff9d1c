#include "plugin/sampler_edit/sampler_editing.h"

#include "plugin/ostralune.h"

SamplerEditing::SamplerEditing(Ostralune& plugin)
    : plugin_(plugin),
      edits_(plugin),
      previews_(plugin),
      slicer_(plugin, previews_),
      liveChop_(plugin, previews_, slicer_),
      zones_(plugin),
      exports_(plugin) {}

void SamplerEditing::Tick() { edits_.ApplyPendingMarkers(); }

int SamplerEditing::SubInstrumentCount() { return static_cast<int>(plugin_.Sound().Sampler().SubInstruments().size()); }

std::string SamplerEditing::SubInstrumentName(int i) {
  const std::vector<std::string> names = plugin_.Sound().Sampler().SubInstruments();
  return i >= 0 && i < std::ssize(names) ? names[i] : "";
}

int SamplerEditing::CurrentSubInstrument() {
  if (SubInstrumentCount() == 0) return -1;
  return plugin_.Sound().Sampler().Instrument().libraryIndex;
}

bool SamplerEditing::LoadSubInstrument(int i) {
  const InstrumentChoice choice = plugin_.Sound().Sampler().Instrument();
  if (i < 0 || i >= SubInstrumentCount() || i == choice.libraryIndex) return false;
  plugin_.Sound().Sampler().LoadInstrument(choice.path, i);
  return true;
}
