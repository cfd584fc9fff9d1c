/*
 * Builds the parts of the sampler's editor on the same references and answers for the
 * sub-instruments of the loaded file.
 */
#include "plugin/sampler_edit/sampler_editing.h"

#include "engine/core/engine.h"
#include "files/library/wavetable_library.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

// The members are built in the order of their declaration, so `slicer_` gets a callback that reads
// `liveChop_` before that exists. The slicer may keep it, but must not call it while being
// constructed.
SamplerEditing::SamplerEditing(const SamplerEditParts& parts)
    : parts_(parts),
      edits_(parts),
      previews_(parts),
      slicer_(parts, previews_, [this] { return liveChop_.IsLiveChopActive(); }),
      liveChop_(parts, previews_, slicer_),
      zones_(parts),
      exports_(parts) {}

void SamplerEditing::Tick() { edits_.ApplyPendingMarkers(); }

int SamplerEditing::SubInstrumentCount() { return static_cast<int>(parts_.sound.Sampler().SubInstruments().size()); }

std::string SamplerEditing::SubInstrumentName(int i) {
  const std::vector<std::string> names = parts_.sound.Sampler().SubInstruments();
  return i >= 0 && i < std::ssize(names) ? names[i] : "";
}

int SamplerEditing::CurrentSubInstrument() {
  if (SubInstrumentCount() == 0) return -1;
  return parts_.sound.Sampler().Instrument().libraryIndex;
}

bool SamplerEditing::LoadSubInstrument(int i) {
  const InstrumentChoice choice = parts_.sound.Sampler().Instrument();
  // Choosing the current one again is refused too, which spares a reload of the same file.
  if (i < 0 || i >= SubInstrumentCount() || i == choice.libraryIndex) return false;
  parts_.sound.Sampler().LoadInstrument(choice.path, i);
  return true;
}
