#include "plugin/session/sampler_store.h"

#include "files/instruments/stored_path.h"
#include "files/library/preferences.h"
#include "files/state/sampler_library_path.h"
#include "files/state/sampler_preset.h"
#include "platform/files.h"
#include "platform/user_folders.h"

namespace {

/// Where a sample that is not where its instrument says may be looked for: the user's own folders, the library and
/// the sampler's folder wherever the user has put it.
std::vector<std::string> SampleSearchRoots() {
  return {platform::HomeFolder(), GetUserDataFolder(), SharedService<Preferences>()->Get(preference::kSampler)};
}

void CopyFrames(const kvnode::SampleBlock& block, StoredSample& sample) {
  sample.left.assign(block.Left().begin(), block.Left().end());
  if (block.IsStereo()) sample.right.assign(block.Right().begin(), block.Right().end());
}

kvnode::SampleBlockRef TakeFrames(StoredSample& sample) {
  if (sample.left.empty()) return nullptr;
  return std::make_shared<const kvnode::SampleBlock>(std::exchange(sample.left, {}), std::exchange(sample.right, {}));
}

bool AnyStreamed(const std::vector<kvnode::Zone>& zones) {
  return std::ranges::any_of(zones, &kvnode::Zone::IsStreamed);
}

bool AnySounding(const kvnode::SamplerReadouts& readouts) {
  return std::ranges::any_of(readouts.voices,
                             [](const kvnode::SamplerReadouts::Voice& voice) { return voice.zone >= 0; });
}

/// Gives the zones of `before` the samples of `zones`, read from the same files into memory or for the disk, so that
/// the voices that play them find them again. Other zones replace them.
void MoveSamples(kvnode::SamplerContent& content, const kvnode::ZoneSet& before, std::vector<kvnode::Zone> zones) {
  const auto sameZone = [](const kvnode::Zone& a, const kvnode::Zone& b) {
    return a.name == b.name && a.FrameCount() == b.FrameCount();
  };
  if (!std::ranges::equal(before.zones, zones, sameZone)) return content.InstallZoneList(std::move(zones));
  content.Edit([&](kvnode::Instrument& instrument) {
    for (std::size_t i = 0; i < zones.size() && i < instrument.zones.size(); ++i) {
      instrument.zones[i].sample = std::move(zones[i].sample);
      instrument.zones[i].streamSample = std::move(zones[i].streamSample);
    }
  });
}

}  // namespace

SamplerState SamplerStore::Capture() const {
  const std::lock_guard lock(mutex_);
  SamplerState sampler = restored_;
  sampler.soloSections = content_.soloSections;
  sampler.mutedSections = content_.mutedSections;
  const auto set = content_.Snapshot();
  if (incompleteAt_ != set->editGeneration) {
    RecordZones(set->zones, sampler);
    if (incompleteAt_ && sampler.instrumentZones.empty()) {
      // The instrument file is away: its zones were not erased by the user.
      sampler.instrumentZones = restored_.instrumentZones;
      sampler.instrumentZonesRule = restored_.instrumentZonesRule;
    }
    for (const ZoneRecord& missing : missingFileZones_) {
      const auto isListed = [&](const ZoneRecord& listed) { return IsSamePlacement(listed, missing); };
      if (std::ranges::none_of(sampler.fileZones, isListed)) sampler.fileZones.push_back(missing);
    }
    if (sampler.instrumentZonesRule) KeepMissingRegions(sampler);
  }

  const auto playsSample = [](const kvnode::Zone& zone) { return zone.name.empty() && zone.sample; };
  if (const auto zone = std::ranges::find_if(set->zones, playsSample); zone != set->zones.end()) {
    CopyFrames(*zone->sample, sampler.sample);
    sampler.sample.sampleRate = zone->sampleRate;
  } else if (sample_) {
    // Kept with no zone to play it, as after Clear Kbd: it comes back mapped on every key, and its pieces with it.
    CopyFrames(*sample_, sampler.sample);
  } else {
    sampler.sample.sampleRate = 0;
  }
  return sampler;
}

// With the mutex held. Regions whose samples are missing cannot have been edited, so they stay as they were.
void SamplerStore::KeepMissingRegions(SamplerState& sampler) const {
  std::vector<ZoneRecord>& listed = sampler.instrumentZones;
  for (const ZoneRecord& missing : missingRegions_) {
    if (std::ranges::any_of(listed, [&](const ZoneRecord& r) { return r.regionIndex == missing.regionIndex; }))
      continue;
    const auto later = [&](const ZoneRecord& r) { return r.regionIndex > missing.regionIndex; };
    listed.insert(std::ranges::find_if(listed, later), missing);
  }
  sampler.zoneSettings.insert(sampler.zoneSettings.end(), missingRegionSettings_.begin(), missingRegionSettings_.end());
}

void SamplerStore::Apply(SamplerState sampler) {
  jobs_.Cancel(LoadTarget::Sampler);
  loadedRequest_ = false;
  const kvnode::SampleBlockRef sample = TakeFrames(sampler.sample);
  content_.soloSections = sampler.soloSections;
  content_.mutedSections = sampler.mutedSections;
  {
    const std::lock_guard lock(mutex_);
    restored_ = sampler;
    sample_ = sample;
    missingFileZones_ = sampler.fileZones;
    content_.InstallInstrument({});
    incompleteAt_ = content_.ZoneEditGeneration();
  }
  // The orchestra loads its library again by itself.
  if (sampler.instrument.orchestral) {
    const std::lock_guard lock(mutex_);
    return AwaitOrchestra(sampler);
  }
  if (!NeedsFiles(sampler)) {
    RebuiltInstrument rebuilt = RebuildInstrument(sampler, sample, *cache_, {});
    if (rebuilt.instrument.zones.size() == 1) rebuilt.instrument.zones[0].rootKey = values_.GetInt(kSampRoot);
    const std::lock_guard lock(mutex_);
    return Install(std::move(rebuilt));
  }
  StartLoad([this, sampler = std::move(sampler), sample](const JobRunner::Ticket& ticket) {
    const InstrumentLoadOptions options = OptionsFor(ticket);
    RebuiltInstrument rebuilt = RebuildInstrument(sampler, sample, *cache_, options);
    const Outcome outcome = rebuilt.outcome;
    ticket.Commit([&] {
      const std::lock_guard lock(mutex_);
      loadedForStreaming_ = options.streamFromDisk;
      Install(std::move(rebuilt));
    });
    return outcome;
  });
}

void SamplerStore::LoadInstrument(const std::string& path, int subInstrument, std::function<void()> landed) {
  StartLoad([this, path, subInstrument, landed = std::move(landed)](const JobRunner::Ticket& ticket) -> Outcome {
    InstrumentLoadOptions options = OptionsFor(ticket);
    options.subInstrument = subInstrument;
    auto loaded = LoadInstrumentFile(path, *cache_, options);
    if (!loaded) return loaded.GetError();
    ticket.Commit([&] {
      const std::lock_guard lock(mutex_);
      restored_ = {};
      restored_.instrument.path = path;
      leftOutNotice_ = LeftOutNotice(*loaded);
      if (!loaded->subInstruments.empty()) restored_.instrument.libraryIndex = subInstrument;
      sample_ = nullptr;
      loadedForStreaming_ = options.streamFromDisk;
      // Told before the zones change, so that the window that sees them sees the mode with them.
      if (landed) landed();
      Install({.instrument = std::move(loaded->instrument),
               .missingRegions = MissingRegionRecords(loaded->missingZones),
               .subInstruments = std::move(loaded->subInstruments)});
      loadedRequest_ = true;
    });
    return {};
  });
}

void SamplerStore::LoadPreset(const std::string& path) {
  // The preset replaces every zone: a key's sound still decoding would land on it.
  jobs_.Cancel(LoadTarget::SamplerKey);
  StartLoad([this, path](const JobRunner::Ticket& ticket) -> Outcome {
    constexpr std::uint64_t kLargestPreset = std::uint64_t{1} << 30;
    const Result<Bytes> bytes = platform::ReadFile(path, kLargestPreset);
    if (!bytes) return bytes.GetError();
    Result<SamplerState> sampler = ReadSamplerPreset(*bytes);
    if (!sampler) return sampler.GetError();
    if (sampler->instrument.orchestral) {
      // The orchestra loads the library that it names.
      ticket.Commit([&] {
        const std::lock_guard lock(mutex_);
        restored_ = std::move(*sampler);
        sample_ = nullptr;
        missingFileZones_.clear();
        content_.InstallInstrument({});
        incompleteAt_ = content_.ZoneEditGeneration();
        AwaitOrchestra(restored_);
      });
      return Outcome();
    }
    const kvnode::SampleBlockRef sample = TakeFrames(sampler->sample);
    const InstrumentLoadOptions options = OptionsFor(ticket);
    RebuiltInstrument rebuilt = RebuildInstrument(*sampler, sample, *cache_, options);
    if (rebuilt.instrument.zones.empty())
      return rebuilt.outcome ? Error{"The sampler preset holds no zones."} : rebuilt.outcome;
    const Outcome outcome = rebuilt.outcome;
    ticket.Commit([&] {
      content_.soloSections = sampler->soloSections;
      content_.mutedSections = sampler->mutedSections;
      const std::lock_guard lock(mutex_);
      restored_ = std::move(*sampler);
      sample_ = sample;
      loadedForStreaming_ = options.streamFromDisk;
      Install(std::move(rebuilt));
    });
    return outcome;
  });
}

// With the mutex held. The library's zones are not saved, but those that the user added to them are.
void SamplerStore::AwaitOrchestra(const SamplerState& sampler) {
  orchestralUserZones_ = sampler.fileZones;
  orchestralUserSettings_.clear();
  std::ranges::copy_if(
      sampler.zoneSettings, std::back_inserter(orchestralUserSettings_),
      [](const ZoneSettingsRecord& settings) { return settings.kind == ZoneSettingsRecord::FoundBy::Name; });
}

RebuiltInstrument SamplerStore::RestoredUserZones(const InstrumentLoadOptions& options) const {
  SamplerState own;
  {
    const std::lock_guard lock(mutex_);
    own.fileZones = orchestralUserZones_;
    own.zoneSettings = orchestralUserSettings_;
  }
  if (own.fileZones.empty()) return {};
  return RebuildInstrument(own, nullptr, *cache_, options);
}

void SamplerStore::InstallOrchestral(const std::string& folder, int articulation, bool replace,
                                     kvnode::Instrument zones, RebuiltInstrument userZones) {
  const std::lock_guard lock(mutex_);
  if (replace || !restored_.instrument.orchestral || restored_.instrument.libraryFolder != folder) {
    const bool restoring = restored_.instrument.orchestral && restored_.instrument.libraryFolder == folder &&
                           !orchestralUserZones_.empty();
    restored_ = {};
    restored_.instrument = {.path = folder, .libraryFolder = folder, .orchestral = true};
    sample_ = nullptr;
    missingFileZones_.clear();
    incompleteAt_.reset();
    if (restoring) {
      for (kvnode::Zone& zone : userZones.instrument.zones) zones.AddZone(std::move(zone));
      // Those whose files are away are saved again as they were, until the user edits the zones.
      restored_.fileZones = orchestralUserZones_;
      restored_.zoneSettings = orchestralUserSettings_;
      missingFileZones_ = std::move(userZones.missingFileZones);
    }
    content_.InstallInstrument(std::move(zones));
    if (!missingFileZones_.empty()) incompleteAt_ = content_.ZoneEditGeneration();
  } else {
    content_.Edit([&](kvnode::Instrument& instrument) {
      for (kvnode::Zone& zone : zones.zones) instrument.AddZone(std::move(zone));
    });
  }
  orchestralUserZones_.clear();
  orchestralUserSettings_.clear();
  restored_.instrument.orchestralSelection = articulation;
  loadedForStreaming_ = WantsStreaming();
}

InstrumentChoice SamplerStore::Instrument() const {
  const std::lock_guard lock(mutex_);
  return restored_.instrument;
}

bool SamplerStore::ReloadInstrument() {
  const InstrumentChoice choice = Instrument();
  if (choice.path.empty() || choice.orchestral) return false;
  LoadInstrument(ResolveSavedPath(choice.path), std::max(choice.libraryIndex, 0));
  return true;
}

void SamplerStore::FollowStreaming(const kvnode::SamplerReadouts& voices) {
  const bool streams = WantsStreaming();
  if (streams && AnySounding(voices)) return;
  {
    const std::lock_guard lock(mutex_);
    if (restored_.instrument.path.empty() || restored_.instrument.orchestral) return;
    if (std::exchange(loadedForStreaming_, streams) == streams) return;
  }
  const auto before = content_.Snapshot();
  if (AnyStreamed(before->zones) == streams) return;

  StartLoad([this, streams, before, &voices, sampler = Capture()](const JobRunner::Ticket& ticket) {
    InstrumentLoadOptions options = OptionsFor(ticket);
    options.streamFromDisk = streams;
    RebuiltInstrument rebuilt = RebuildInstrument(sampler, nullptr, *cache_, options);
    const Outcome outcome = rebuilt.outcome;
    // What plays is not given up for a part of itself, nor cut off for the same again.
    if (!outcome || AnyStreamed(rebuilt.instrument.zones) != streams) return outcome;
    ticket.Commit([&] {
      const std::lock_guard lock(mutex_);
      if (content_.ZoneEditGeneration() != before->editGeneration || (streams && AnySounding(voices))) {
        // The zones were edited or played meanwhile, so the next call starts again.
        loadedForStreaming_ = !streams;
      } else if (incompleteAt_) {
        Install(std::move(rebuilt));
      } else {
        // It is still the same instrument: its key switches and controllers stay, and so does the undo history.
        MoveSamples(content_, *before, std::move(rebuilt.instrument.zones));
      }
    });
    return outcome;
  });
}

std::vector<SampleSlice> SamplerStore::Slices() const {
  const std::lock_guard lock(mutex_);
  return restored_.slices;
}

void SamplerStore::SetSlices(std::vector<SampleSlice> slices) {
  const std::lock_guard lock(mutex_);
  restored_.slices = std::move(slices);
}

void SamplerStore::AdoptSample(kvnode::SampleBlockRef sample, double sampleRate, std::vector<SampleSlice> slices,
                               std::string origin) {
  const std::lock_guard lock(mutex_);
  Adopt(std::move(sample), sampleRate, std::move(slices), std::move(origin));
}

void SamplerStore::EmptyKeyboard(OwnSample keep, std::string origin) {
  jobs_.Cancel(LoadTarget::Sampler);
  loadedRequest_ = false;
  content_.soloSections = 0;
  content_.mutedSections = 0;
  const std::lock_guard lock(mutex_);
  restored_ = {};
  sample_ = nullptr;
  if (keep.sample) Adopt(std::move(keep.sample), keep.sampleRate, std::move(keep.slices), std::move(origin));
  Install({});
}

// With the mutex held.
void SamplerStore::Adopt(kvnode::SampleBlockRef sample, double sampleRate, std::vector<SampleSlice> slices,
                         std::string origin) {
  if (origin.empty()) origin = restored_.instrument.path.empty() ? restored_.sample.path : restored_.instrument.path;
  restored_.instrument = {};
  restored_.instrumentZones.clear();
  restored_.instrumentZonesRule = false;
  restored_.sample = {.path = std::move(origin), .sampleRate = sampleRate};
  restored_.slices = std::move(slices);
  sample_ = std::move(sample);
  subInstruments_.clear();
  incompleteAt_.reset();
}

SamplerStore::OwnSample SamplerStore::Own() const {
  const std::lock_guard lock(mutex_);
  if (!sample_) return {};
  return {sample_, restored_.sample.sampleRate > 0 ? restored_.sample.sampleRate : 44100, restored_.slices};
}

std::string SamplerStore::SourcePath() const {
  const std::lock_guard lock(mutex_);
  return restored_.instrument.path.empty() ? restored_.sample.path : restored_.instrument.path;
}

std::string SamplerStore::SourceName() const { return std::string(FileNameOf(SourcePath())); }

std::vector<std::string> SamplerStore::SubInstruments() const {
  const std::lock_guard lock(mutex_);
  return restored_.instrument.path.empty() ? std::vector<std::string>() : subInstruments_;
}

// Grains are read from all over a sample, which must be in memory for that.
bool SamplerStore::WantsStreaming() const {
  return values_.GetBool(kSampDiskStream) && values_.GetInt(kSampGranularOsc) == 0;
}

std::string SamplerStore::TakeLeftOutNotice() {
  const std::lock_guard lock(mutex_);
  return std::exchange(leftOutNotice_, {});
}

void SamplerStore::SetLeftOutNotice(std::string notice) {
  const std::lock_guard lock(mutex_);
  leftOutNotice_ = std::move(notice);
}

InstrumentLoadOptions SamplerStore::OptionsFor(const JobRunner::Ticket& ticket) const {
  InstrumentLoadOptions options;
  options.streamFromDisk = WantsStreaming();
  options.searchRoots = SampleSearchRoots();
  options.cancelled = [&ticket] { return ticket.IsStale(); };
  kvnode::SamplerContent::LoadCounters& counters = content_.loadCounters;
  counters.done = 0, counters.total = 0;
  // A load that was overtaken counts no more: the window shows the one that replaces it.
  options.progress = [&counters, &ticket](int done, int total) {
    if (!ticket.IsStale()) counters.done = done, counters.total = total;
  };
  return options;
}

// The window shows no count of the load before while this one waits for it to give up.
void SamplerStore::StartLoad(JobRunner::Work work) {
  content_.loadCounters.done = 0, content_.loadCounters.total = 0;
  jobs_.Start(LoadTarget::Sampler, std::move(work));
}

// With the mutex held.
void SamplerStore::Install(RebuiltInstrument rebuilt) {
  content_.InstallInstrument(std::move(rebuilt.instrument));
  subInstruments_ = std::move(rebuilt.subInstruments);
  missingFileZones_ = std::move(rebuilt.missingFileZones);
  missingRegions_ = std::move(rebuilt.missingRegions);
  missingRegionSettings_ = std::move(rebuilt.missingRegionSettings);
  incompleteAt_.reset();
  if (rebuilt.instrumentMissing || !missingFileZones_.empty()) incompleteAt_ = content_.ZoneEditGeneration();
}
