#pragma once

#include "files/audio/sample_cache.h"
#include "files/instruments/instrument_file.h"
#include "files/state/sampler_state.h"
#include "model/sampler/instrument.h"

/// Fills the lists of zones and of their settings in `sampler`, whose choice of instrument says where each belongs.
void RecordZones(const std::vector<kvnode::Zone>& zones, SamplerState& sampler);

struct RebuiltInstrument {
  kvnode::Instrument instrument;
  bool instrumentMissing = false;
  std::vector<ZoneRecord> missingFileZones;
  /// The instrument's regions whose samples are missing, as the sound had them; saved again with any edit of the
  /// others.
  std::vector<ZoneRecord> missingRegions;
  std::vector<ZoneSettingsRecord> missingRegionSettings;
  std::vector<std::string> subInstruments;  ///< Of the instrument file, when it holds several.
  Outcome outcome;                          ///< The last thing that could not be loaded.
};

/// What is saved of the zones of a freshly loaded instrument whose samples are missing.
std::vector<ZoneRecord> MissingRegionRecords(const std::vector<kvnode::Zone>& missingZones);

/// Whether `RebuildInstrument` would have to read any.
bool NeedsFiles(const SamplerState& sampler);

/// The zones that were saved, as far as their files can be found. `sample` is the saved sample, or null.
RebuiltInstrument RebuildInstrument(const SamplerState& sampler, const kvnode::SampleBlockRef& sample,
                                    SampleCache& cache, const InstrumentLoadOptions& options);

/// Gives the zone the user's envelope, filter and choke group, each kept to its range; -1 leaves a value unset.
void SetZoneSound(kvnode::Zone& zone, const ZoneSettingsRecord& settings);

/// The same sample on the same keys.
bool IsSamePlacement(const ZoneRecord& a, const ZoneRecord& b);
