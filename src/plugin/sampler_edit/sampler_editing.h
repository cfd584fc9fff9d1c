#pragma once

#include "plugin/sampler_edit/live_chop.h"
#include "plugin/sampler_edit/sample_editor.h"
#include "plugin/sampler_edit/sample_exports.h"
#include "plugin/sampler_edit/sample_previews.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"
#include "plugin/sampler_edit/slicer.h"
#include "plugin/sampler_edit/zone_editor.h"

/// What the sampler's editor does to the sampler without a window: edits of the sample, slicing, live chop,
/// previews, zone changes and exports. Each family is a part of its own.
class SamplerEditing {
 public:
  /// Touches nothing of the plug-in until it is used.
  explicit SamplerEditing(const SamplerEditParts& parts);

  SampleEditor& Edits() { return edits_; }
  Slicer& Slices() { return slicer_; }
  LiveChop& Chop() { return liveChop_; }
  SamplePreviews& Previews() { return previews_; }
  ZoneEditor& Zones() { return zones_; }
  SampleExports& Exports() { return exports_; }

  /// Main thread, at every idle tick.
  void Tick();
  /// Set-up thread.
  void OnReset(int blockFrames) { liveChop_.SetBlockFrames(blockFrames); }
  /// The sub-instruments of the loaded file, such as a SoundFont's presets.
  int SubInstrumentCount();
  std::string SubInstrumentName(int i);
  int CurrentSubInstrument();
  /// Loads another of them in the background; false when there is no such other one.
  bool LoadSubInstrument(int i);

 private:
  SamplerEditParts parts_;
  SampleEditor edits_;
  SamplePreviews previews_;
  Slicer slicer_;
  LiveChop liveChop_;
  ZoneEditor zones_;
  SampleExports exports_;
};
