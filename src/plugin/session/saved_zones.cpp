/*
 * Turns the sampler's live zones into saved records and builds zones from such records again.
 * Saving sorts zones into lists by where their sound comes from: an instrument file, the sample
 * kept in the sound, or single audio files. Rebuilding reads the instrument or takes the saved
 * sample, then adds the zones of single files, and gives out the envelope and filter settings
 * last, since these are matched against zones already in place. A record whose file cannot be
 * loaded is handed back in the result, so that the caller can save it again.
 */
#include "plugin/session/saved_zones.h"

#include <cmath>
#include <map>
#include <set>

#include "files/state/sampler_library_path.h"
#include "platform/files.h"

using kvnode::Instrument;
using kvnode::Zone;
using FoundBy = ZoneSettingsRecord::FoundBy;

namespace {

// The ranges for the user's own values in `SetZoneSound`; the longest fall serves both decay and
// release. The value -1, for unset, lies outside them on purpose.
constexpr float kShortestStageMs = 0.5f, kLongestAttackMs = 20000, kLongestFallMs = 30000;
constexpr float kLowestCutoffHz = 20, kHighestCutoffHz = 20000;
constexpr int kLastFilterType = 3, kLastLoopMode = 2;

ZoneRecord RecordOf(const Zone& zone) {
  return {.name = zone.name,
          .rootKey = zone.rootKey,
          .lowKey = zone.lowKey,
          .highKey = zone.highKey,
          .noExtend = zone.noExtend,
          .velLow = zone.velLow,
          .velHigh = zone.velHigh,
          .group = zone.rrGroup,
          .gain = zone.gain,
          .pan = zone.pan,
          .tuneCents = zone.tuneCents,
          .sampleStart = zone.sampleStart,
          .sampleEnd = zone.sampleEnd,
          .loopStart = zone.loopStart,
          .loopEnd = zone.loopEnd,
          .loopMode = zone.loopMode,
          .regionIndex = zone.regionIndex};
}

// Lays the saved keys, level and tuning over a loaded zone. Name, sample range and loop stay as
// the zone had them, so a caller that wants the saved ones must set them itself, as
// `AddSampleZones` does.
Zone Placed(Zone zone, const ZoneRecord& record) {
  zone.rootKey = record.rootKey;
  zone.lowKey = record.lowKey;
  zone.highKey = record.highKey;
  zone.noExtend = record.noExtend;
  zone.gain = record.gain;
  zone.pan = record.pan;
  zone.tuneCents = record.tuneCents;
  // A record without velocities leaves the zone the velocity range and group it was loaded with.
  if (!record.hasVelocities) return zone;
  zone.velLow = record.velLow;
  zone.velHigh = record.velHigh;
  zone.rrGroup = record.group;
  return zone;
}

// The keys are stored to recognise the zone by, not to be set on it. `index` is a place among
// unnamed zones or a region index, depending on `kind`; a zone found by name has no use for it.
ZoneSettingsRecord SettingsOf(const Zone& zone, FoundBy kind, int index) {
  return {.kind = kind,
          .index = index,
          .rootKey = zone.rootKey,
          .lowKey = zone.lowKey,
          .highKey = zone.highKey,
          .name = kind == FoundBy::Name ? zone.name : "",
          .attackMs = zone.attackMs,
          .decayMs = zone.decayMs,
          .sustain = zone.sustain,
          .releaseMs = zone.releaseMs,
          .reverse = zone.reverse,
          .oneShot = zone.oneShot,
          .filterType = zone.filterType,
          .cutoffHz = zone.cutoffHz,
          .resonance = zone.resonance,
          .chokeGroup = zone.chokeGroup,
          .offBy = zone.offBy};
}

// Negative, infinite and NaN values become -1, the rest is clamped. For an attack, 0.1 gives 0.5,
// 25000 gives 20000, and -3 gives -1.
float WithinOrUnset(float value, float low, float high) {
  return std::isfinite(value) && value >= 0 ? std::clamp(value, low, high) : -1;
}

/// Each record goes to the first zone that fits it and has none yet.
void ApplyZoneSettings(std::vector<Zone>& zones, const std::vector<ZoneSettingsRecord>& records) {
  for (const ZoneSettingsRecord& record : records) {
    // Counts the unnamed zones passed so far, and must start again for each record. With zones
    // "a", unnamed, unnamed and a record of index 1, the first unnamed zone compares 0 and the
    // second 1, so the third zone is taken.
    int unnamed = 0;
    const auto fits = [&](const Zone& zone) {
      if (record.kind == FoundBy::PlaceAmongUnnamed) return zone.name.empty() && unnamed++ == record.index;
      const bool sameKeys =
          zone.rootKey == record.rootKey && zone.lowKey == record.lowKey && zone.highKey == record.highKey;
      // `SetZoneSound` sets `ownSoundSet`, which is how a second record with the same keys and
      // name moves on to the next zone instead of overwriting the first.
      if (zone.ownSoundSet || !sameKeys) return false;
      if (record.kind == FoundBy::Name) return zone.ownSample && zone.name == record.name;
      return !zone.ownSample && zone.regionIndex == record.index;
    };
    if (const auto zone = std::ranges::find_if(zones, fits); zone != zones.end()) SetZoneSound(*zone, record);
  }
}

/// Leaves the file's zones as the user had them: edited, doubled or erased. A region may have several zones, which
/// its records take in turn; records that name no region go by their place.
void ArrangeInstrumentZones(Instrument& instrument, const std::vector<ZoneRecord>& records) {
  // The old zones must stay alive and unmoved to the end of the function, because `regions` points
  // into them.
  const std::vector<Zone> loaded = std::exchange(instrument.zones, {});
  std::map<int, std::vector<const Zone*>> regions;
  for (const Zone& zone : loaded) regions[zone.regionIndex].push_back(&zone);
  for (std::size_t place = 0; place < records.size(); ++place) {
    const ZoneRecord& record = records[place];
    // Records without a region pair up with the loaded zones by position; one beyond the end of
    // the file's zones is dropped.
    if (record.regionIndex < 0) {
      if (place < loaded.size()) instrument.AddZone(Placed(loaded[place], record));
    } else if (std::vector<const Zone*>& zones = regions[record.regionIndex]; !zones.empty()) {
      // A region that no record names adds no zone, which is how an erased zone stays erased.
      instrument.AddZone(Placed(*zones.front(), record));
      // The last zone of a region is never taken off, so that further records double it. A region
      // with zones A and B and three records gives A, B, B.
      if (zones.size() > 1) zones.erase(zones.begin());
    }
  }
}

/// The records of the regions that could not be loaded: the saved ones where the sound has them, else the file's.
void KeepMissingRegions(RebuiltInstrument& result, const SamplerState& sampler, const std::vector<Zone>& missingZones) {
  std::set<int> regions;
  for (const Zone& zone : missingZones) {
    // Several missing zones may share a region. Taking each region once keeps its saved records
    // from being copied again for every such zone.
    if (!regions.insert(zone.regionIndex).second) continue;
    const auto isOfRegion = [&](const ZoneRecord& record) { return record.regionIndex == zone.regionIndex; };
    if (!sampler.instrumentZonesRule) {
      result.missingRegions.push_back(RecordOf(zone));
      continue;
    }
    // A region that the user had erased has no saved record, so nothing is kept for it even though
    // its sample is missing.
    std::ranges::copy_if(sampler.instrumentZones, std::back_inserter(result.missingRegions), isOfRegion);
  }
  for (const ZoneSettingsRecord& settings : sampler.zoneSettings)
    if (settings.kind == FoundBy::Region && regions.contains(settings.index))
      result.missingRegionSettings.push_back(settings);
}

/// Counts what a saved sound reads towards one total: the instrument's samples as its reader counts them (a lone audio
/// file is one), then each file that the user's own zones play. Nothing is told before the instrument's reader has
/// said how many it reads, so that the total never shrinks nor grows.
class LoadTally {
 public:
  // File names go into a set, so a file that several zones play counts once: an instrument of 10
  // samples beside three zones on two files makes a total of 12.
  LoadTally(const SamplerState& sampler, std::function<void(int done, int total)> report) : report_(std::move(report)) {
    const std::string& instrument = sampler.instrument.path;
    instrumentKnown_ = instrument.empty() || !HasInstrumentExtension(instrument);
    if (!instrument.empty() && instrumentKnown_) instrumentTotal_ = 1;
    for (const ZoneRecord& record : sampler.fileZones) ownFiles_.insert(record.name);
    Report();
  }

  /// What the instrument's reader is to tell.
  std::function<void(int done, int total)> InstrumentProgress() {
    // The callback holds `this`, so the tally must outlive the load it is given to.
    return [this](int done, int total) {
      instrumentDone_ = done, instrumentTotal_ = total, instrumentKnown_ = true;
      Report();
    };
  }
  void InstrumentRead() {
    // Closes the instrument's share even if its load failed or stopped early, so that the files
    // after it are still counted towards a full total.
    instrumentDone_ = instrumentTotal_, instrumentKnown_ = true;
    Report();
  }
  void FileRead(const std::string& name) {
    if (filesRead_.insert(name).second) Report();
  }

 private:
  void Report() const {
    if (report_ && instrumentKnown_)
      report_(instrumentDone_ + static_cast<int>(filesRead_.size()),
              instrumentTotal_ + static_cast<int>(ownFiles_.size()));
  }

  std::function<void(int done, int total)> report_;
  std::set<std::string> ownFiles_, filesRead_;
  int instrumentDone_ = 0, instrumentTotal_ = 0;
  bool instrumentKnown_ = true;
};

/// Where samples were looked for and not found, for the user.
using MissingFiles = std::vector<std::string>;

void AddInstrumentFile(RebuiltInstrument& result, const SamplerState& sampler, SampleCache& cache,
                       InstrumentLoadOptions options, MissingFiles& missing) {
  // A negative index, for no choice, reads the first instrument of the file.
  options.subInstrument = std::max(sampler.instrument.libraryIndex, 0);
  auto loaded = LoadInstrumentFile(ResolveSavedPath(sampler.instrument.path), cache, options);
  // Warnings count as missing too: an instrument that loaded only in part is marked like one that
  // did not load at all.
  result.instrumentMissing = !loaded || !loaded->warnings.empty();
  if (!loaded) {
    result.outcome = loaded.GetError();
    return;
  }
  missing.insert(missing.end(), loaded->missingFiles.begin(), loaded->missingFiles.end());
  // Unreadable samples take precedence over other warnings. Samples that are merely missing set no
  // outcome here, since `RebuildInstrument` reports them together with those of the single files.
  if (!loaded->unreadable.empty()) {
    result.outcome = Error{DescribeUnreadable(loaded->unreadable)};
  } else if (result.instrumentMissing && loaded->missingFiles.empty()) {
    result.outcome = Error{loaded->warnings.front()};
  }
  KeepMissingRegions(result, sampler, loaded->missingZones);
  result.instrument = std::move(loaded->instrument);
  result.subInstruments = std::move(loaded->subInstruments);
  // Without the rule the file's own zones stand as they were read; with it, an empty list of
  // records leaves no zones.
  if (sampler.instrumentZonesRule) ArrangeInstrumentZones(result.instrument, sampler.instrumentZones);
}

void AddSampleZones(Instrument& instrument, const SamplerState& sampler, const kvnode::SampleBlockRef& sample) {
  Zone whole;
  whole.sample = sample;
  whole.sampleRate = sampler.sample.sampleRate;
  // A sample saved with no zones at all, as a cleared keyboard keeps it, comes back on every key; beside files on
  // keys it stays what it was, the source of the pieces, on no key of its own.
  if (sampler.sampleZones.empty() && sampler.fileZones.empty()) instrument.AddZone(whole);
  // Saved positions may not fit the sample. With 1000 frames, 1200 becomes 1000 and -5 becomes -1.
  const auto within = [&](int frame) {
    return static_cast<int>(std::clamp<std::int64_t>(frame, -1, whole.FrameCount()));
  };
  for (const ZoneRecord& record : sampler.sampleZones) {
    Zone zone = Placed(whole, record);
    zone.sampleStart = within(record.sampleStart);
    zone.sampleEnd = within(record.sampleEnd);
    zone.loopStart = within(record.loopStart);
    zone.loopEnd = within(record.loopEnd);
    zone.loopMode = std::clamp(record.loopMode, -1, kLastLoopMode);
    instrument.AddZone(std::move(zone));
  }
}

// Adds one zone, or keeps its record when the file fails to load. A path that is missing is
// collected once for the closing message, however many zones play it; any other failure becomes
// the outcome at once.
void AddFileZone(RebuiltInstrument& result, const ZoneRecord& record, SampleCache& cache, MissingFiles& missing) {
  const std::string path = ResolveSavedPath(record.name);
  const Result<LoadedSample> loaded = cache.Load(path);
  if (!loaded) {
    if (platform::IsMissing(path)) {
      if (std::ranges::find(missing, path) == missing.end()) missing.push_back(path);
    } else {
      result.outcome = loaded.GetError();
    }
    return result.missingFileZones.push_back(record);
  }
  Zone zone;
  loaded->AssignTo(zone);
  // The name stays as it was saved, not as resolved: `ApplyZoneSettings` compares it with the name
  // in the settings, and the next save writes it again.
  zone.name = record.name;
  zone.ownSample = true;
  result.instrument.AddZone(Placed(std::move(zone), record));
}

}  // namespace

void SetZoneSound(Zone& zone, const ZoneSettingsRecord& settings) {
  zone.attackMs = WithinOrUnset(settings.attackMs, kShortestStageMs, kLongestAttackMs);
  zone.decayMs = WithinOrUnset(settings.decayMs, kShortestStageMs, kLongestFallMs);
  zone.sustain = WithinOrUnset(settings.sustain, 0, 1);
  zone.releaseMs = WithinOrUnset(settings.releaseMs, kShortestStageMs, kLongestFallMs);
  zone.reverse = settings.reverse;
  zone.oneShot = settings.oneShot;
  zone.filterType = std::clamp(settings.filterType, -1, kLastFilterType);
  // Zero means unset here, where `WithinOrUnset` alone would raise it to 20 Hz.
  zone.cutoffHz = settings.cutoffHz > 0 ? WithinOrUnset(settings.cutoffHz, kLowestCutoffHz, kHighestCutoffHz) : -1;
  zone.resonance = WithinOrUnset(settings.resonance, 0, 1);
  zone.chokeGroup = settings.chokeGroup;
  zone.offBy = settings.offBy;
  // Set even when every value is unset. `RecordZones` saves settings only for zones that carry
  // this mark.
  zone.ownSoundSet = true;
}

// The choice of instrument in `sampler` must be filled in first, since it decides which list a
// zone goes to. The lists are cleared here, so calling again does not add to them.
void RecordZones(const std::vector<Zone>& zones, SamplerState& sampler) {
  const bool hasInstrument = !sampler.instrument.path.empty();
  const bool singleFile = hasInstrument && sampler.instrument.libraryFolder.empty();
  // A zone with its own sample but no name has no list to go to beside an instrument. One such
  // zone is enough to turn the rule off, and then no zones of the instrument are recorded.
  const auto isOrphan = [](const Zone& zone) { return zone.ownSample && zone.name.empty(); };
  sampler.instrumentZonesRule = singleFile && std::ranges::none_of(zones, isOrphan);
  for (auto* list : {&sampler.fileZones, &sampler.sampleZones, &sampler.instrumentZones}) list->clear();
  sampler.zoneSettings.clear();

  for (const Zone& zone : zones) {
    const auto record = [&](std::vector<ZoneRecord>& list, FoundBy kind, int index) {
      list.push_back(RecordOf(zone));
      if (zone.ownSoundSet) sampler.zoneSettings.push_back(SettingsOf(zone, kind, index));
    };
    if (hasInstrument && !zone.ownSample) {
      if (sampler.instrumentZonesRule) sampler.instrumentZones.push_back(RecordOf(zone));
      // A region's own sound is found again by its index in the file, even where its zones cannot be kept.
      if (zone.ownSoundSet && singleFile && zone.regionIndex >= 0)
        sampler.zoneSettings.push_back(SettingsOf(zone, FoundBy::Region, zone.regionIndex));
    } else if (zone.name.empty()) {
      // The size is read before the record is added, so it is the place the record will have: the
      // third unnamed zone gets 2.
      if (!hasInstrument) record(sampler.sampleZones, FoundBy::PlaceAmongUnnamed, std::ssize(sampler.sampleZones));
    } else if (hasInstrument || zone.section < 0) {
      record(sampler.fileZones, FoundBy::Name, -1);
    }
  }
}

std::vector<ZoneRecord> MissingRegionRecords(const std::vector<Zone>& missingZones) {
  std::vector<ZoneRecord> records;
  for (const Zone& zone : missingZones) records.push_back(RecordOf(zone));
  return records;
}

bool NeedsFiles(const SamplerState& sampler) { return !sampler.instrument.path.empty() || !sampler.fileZones.empty(); }

// An instrument and the saved sample exclude each other: with an instrument path set, `sample` is
// ignored. The zones of single files are added in either case.
RebuiltInstrument RebuildInstrument(const SamplerState& sampler, const kvnode::SampleBlockRef& sample,
                                    SampleCache& cache, const InstrumentLoadOptions& options) {
  RebuiltInstrument result;
  MissingFiles missing;
  LoadTally tally(sampler, options.progress);
  if (!sampler.instrument.path.empty()) {
    InstrumentLoadOptions counted = options;
    // The reader reports to the tally instead of to the caller, so that its count is joined with
    // that of the single files.
    counted.progress = tally.InstrumentProgress();
    AddInstrumentFile(result, sampler, cache, std::move(counted), missing);
    tally.InstrumentRead();
  } else if (sample) {
    AddSampleZones(result.instrument, sampler, sample);
  }
  for (const ZoneRecord& record : sampler.fileZones) {
    // Records not reached after a cancel are neither loaded nor listed as missing, so a cancelled
    // result is incomplete.
    if (options.cancelled()) break;
    AddFileZone(result, record, cache, missing);
    tally.FileRead(record.name);
  }
  // Must follow all placing, because settings are matched by the keys as saved. A zone moved from
  // key 60 to 62 is looked for at 62.
  ApplyZoneSettings(result.instrument.zones, sampler.zoneSettings);
  if (!missing.empty()) {
    // The user hears of every sample that has moved, and of where it was looked for, as an instrument's load says.
    std::string told = DescribeMissing(missing);
    if (result.instrument.zones.empty()) told = std::string(kNoSampleLoaded) + " " + told;
    // An earlier error is kept in front of the list of missing files rather than replaced by it.
    result.outcome = Error{result.outcome ? told : result.outcome.GetError().message + " " + told};
  }
  return result;
}

// Velocities, group and level are not compared: two velocity layers of one file on the same keys
// count as the same.
bool IsSamePlacement(const ZoneRecord& a, const ZoneRecord& b) {
  return a.name == b.name && a.rootKey == b.rootKey && a.lowKey == b.lowKey && a.highKey == b.highKey;
}
