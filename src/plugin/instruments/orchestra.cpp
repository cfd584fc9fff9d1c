/*
 * Turns choices of section and articulation into background loads of the sampler. OnParamChange
 * only stores requests in atomics; Tick takes them once no load is in use and passes them to
 * StartLoad, whose job reads the files and installs all their zones in one commit. The list of
 * sections is guarded by listMutex_, while the masks and the count are published beside it as
 * atomics. What a commit records as loaded is what later requests are compared with.
 */
#include "plugin/instruments/orchestra.h"

#include <memory>

#include "base/scope_guard.h"
#include "engine/core/engine_inputs.h"
#include "files/instruments/instrument_file.h"
#include "plugin/host/plugin.h"
#include "plugin/params/param_links.h"
#include "plugin/session/session.h"

namespace {

// One bit for each section: 4 sections would give 16 - 1 = 0b1111. The shift needs kSections to
// stay below 64.
constexpr std::uint64_t kAllSections = (std::uint64_t{1} << Orchestra::kSections) - 1;

// Also tells a request from the -1 that an empty request slot gives.
bool IsSection(int section) { return section >= 0 && section < Orchestra::kSections; }
bool IsArticulation(int articulation) { return articulation >= 0 && articulation < Orchestra::kArticulations; }

/// The first articulation of the mask.
int FirstArticulation(std::uint8_t mask) {
  // The lowest bit wins, so 0b110 gives 1.
  for (int articulation = 0; articulation < Orchestra::kArticulations; ++articulation)
    if (mask & (1u << articulation)) return articulation;
  // An empty mask gives -1, which StartLoad turns down and the request slots take as no request.
  return -1;
}

}  // namespace

int Orchestra::ScanInstrumentLibrary(const std::string& folder) {
  // The folder is read before the lock is taken, so readers of the list wait only while the result
  // is put in place.
  OrchestraLibrary library = ScanOrchestraLibrary(folder);
  const int count = static_cast<int>(library.sections.size());
  const std::lock_guard lock(listMutex_);
  // Sections past the new count get an empty mask. After a library of 5 sections, one of 3 clears
  // entries 3 and 4.
  for (int section = 0; section < kSections; ++section)
    masks_[section] = section < count ? library.sections[section].ArticulationMask() : 0;
  // The count follows the masks, so a reader that sees a larger count finds the masks of the added
  // sections already written.
  sectionCount_ = count;
  library_ = std::move(library);
  return count;
}

int Orchestra::LoadFolder(const std::string& folder) {
  const int count = ScanInstrumentLibrary(folder);
  if (count == 0) return 0;
  // The parameter may point past this library: 7 with 3 sections becomes 2. The return above keeps
  // the upper bound from falling below 0.
  int section = std::clamp(plugin_.Params().GetInt(kSampSection), 0, count - 1);
  int articulation = plugin_.Params().GetInt(kSampArticul);
  if (!(SectionArticulationMask(section) & (1u << articulation))) {
    // The articulation is kept and the section gives way. With articulation 2 chosen, a section of
    // mask 0b011 is passed over for the first one whose mask has 0b100.
    for (int other = 0; other < count; ++other)
      if (SectionArticulationMask(other) & (1u << articulation)) {
        section = other;
        break;
      }
  }
  // Reached with the bit still unset only when no section has the chosen articulation; then the
  // section keeps its place and its own first articulation is loaded.
  if (!(SectionArticulationMask(section) & (1u << articulation)))
    articulation = FirstArticulation(SectionArticulationMask(section));
  // Requests still waiting were made before this load, and a later Tick would load them over it.
  pendingSection_ = pendingArticulation_ = -1;
  StartLoad(articulation, std::uint64_t{1} << section, true);
  return count;
}

void Orchestra::OnParamChange(ParamId id) {
  // While a sound is being restored its parameter values are no requests; FollowRestoredChoice
  // loads the library for it.
  if (links_.IsRestoring() || sectionCount_ == 0) return;
  const int articulation = plugin_.Params().GetInt(kSampArticul);
  if (id == kSampSection) {
    const int section = plugin_.Params().GetInt(kSampSection);
    // With articulation 0 chosen and a section of mask 0b110, articulation 1 is noted here. The
    // parameter itself is set by Tick, as this may be the audio thread.
    if (const std::uint8_t mask = SectionArticulationMask(section); mask != 0 && !(mask & (1u << articulation)))
      articulationToChoose_ = FirstArticulation(mask);
    // The latest request waits until the load before it has finished.
    if (IsSection(section)) pendingSection_ = section;
  } else if (id == kSampArticul && !settingParams_) {
    if (articulation != currentArticulation_) pendingArticulation_ = articulation;
  }
}

void Orchestra::Tick() {
  FollowRestoredChoice();
  if (const int choice = articulationToChoose_.exchange(-1); IsArticulation(choice)) {
    // While this is raised, OnParamChange makes no request out of the articulation parameter; the
    // request is made by hand below. The guard lowers it at the end of this block, before IsReady,
    // which would otherwise be false.
    settingParams_ = true;
    const ScopeGuard lower([this] { settingParams_ = false; });
    plugin_.EditParam(kSampArticul, choice, ParamSource::Delegate);
    if (choice != currentArticulation_) pendingArticulation_ = choice;
  }
  // Requests are not taken out of their slots before this point, so they wait there for a later
  // tick.
  if (!IsReady()) return;

  // The articulation goes first because its load brings every section that has it, which makes a
  // waiting section request needless.
  if (const int articulation = pendingArticulation_.exchange(-1); IsArticulation(articulation)) {
    pendingSection_ = -1;
    std::uint64_t sections = 0;
    for (int section = 0; section < kSections; ++section)
      if (!GetArticulationPath(section, articulation).empty()) sections |= std::uint64_t{1} << section;
    if (sections != 0) return StartLoad(articulation, sections, true);
  }
  if (const int section = pendingSection_.exchange(-1); IsSection(section)) {
    const int articulation = plugin_.Params().GetInt(kSampArticul);
    if (articulation == currentArticulation_ && loaded_[section]) return;
    // With the articulation unchanged the section joins those that play; otherwise it replaces
    // them, so two articulations are not mixed.
    if (!GetArticulationPath(section, articulation).empty())
      return StartLoad(articulation, std::uint64_t{1} << section, articulation != currentArticulation_);
  }
  // Long samples were asked to stay on disk, or to come into memory.
  // A load that fails is not tried again for the same choice.
  if (const bool streams = sound_.Sampler().WantsStreaming();
      streams != loadedStreaming_ && IsArticulation(currentArticulation_)) {
    loadedStreaming_ = streams;
    std::uint64_t sections = 0;
    // Gathers the sections to read again: with 0 and 2 loaded the bits are 0b101.
    for (int section = 0; section < kSections; ++section)
      if (loaded_[section]) sections |= std::uint64_t{1} << section;
    StartLoad(currentArticulation_, sections, true);
  }
}

// Takes listMutex_ itself, so a caller must not hold it. The path is returned as a copy and
// outlives a new scan.
std::string Orchestra::GetArticulationPath(int section, int articulation) const {
  const std::lock_guard lock(listMutex_);
  if (section < 0 || section >= std::ssize(library_.sections) || !IsArticulation(articulation)) return {};
  return library_.sections[section].paths[articulation];
}

std::uint8_t Orchestra::SectionArticulationMask(int section) const {
  return section >= 0 && section < sectionCount_ ? masks_[section].load() : 0;
}

int Orchestra::SectionCount() const { return sectionCount_; }

std::string Orchestra::SectionName(int section) const {
  const std::lock_guard lock(listMutex_);
  return section >= 0 && section < std::ssize(library_.sections) ? library_.sections[section].name : std::string();
}

// The folders are compared because the sampler may hold another instrument, or a library other
// than the one last scanned. While they differ, Tick starts no load.
bool Orchestra::IsActive() const {
  const InstrumentChoice choice = sound_.Sampler().Instrument();
  const std::lock_guard lock(listMutex_);
  return !library_.sections.empty() && choice.orchestral && choice.libraryFolder == library_.folder;
}

bool Orchestra::IsSectionLoaded(int section) const { return IsSection(section) && loaded_[section]; }

bool Orchestra::IsReady() const { return !IsBusy() && !settingParams_ && IsActive(); }

void Orchestra::StartLoad(int articulation, std::uint64_t sections, bool replace) {
  // Paths and folder are copied into the job, so a scan made while it waits does not change what
  // it reads.
  if (!IsArticulation(articulation) || (sections & kAllSections) == 0) return;
  std::vector<std::pair<int, std::string>> files;
  for (int section = 0; section < kSections; ++section)
    if (sections & (std::uint64_t{1} << section))
      if (std::string path = GetArticulationPath(section, articulation); !path.empty())
        files.emplace_back(section, std::move(path));
  if (files.empty()) return;
  std::string folder;
  {
    const std::lock_guard lock(listMutex_);
    folder = library_.folder;
  }
  SamplerStore& sampler = sound_.Sampler();
  // A job that is overtaken or cancelled before it runs is dropped unrun: the use ends with the job, not its run.
  sound_.Jobs().Start(
      LoadTarget::Sampler, [this, &sampler, articulation, replace, files = std::move(files), folder = std::move(folder),
                            load = std::make_shared<UseCount::Use>(loads_.Begin())](const JobRunner::Ticket& ticket) {
        const std::lock_guard running(loadMutex_);
        // Asked only once the mutex is held, since a newer load may have been requested during the
        // wait.
        if (ticket.IsStale()) return Outcome();
        const InstrumentLoadOptions options = sampler.OptionsFor(ticket);
        kvnode::Instrument zones;
        std::vector<int> read;
        Outcome outcome;
        for (const auto& [section, path] : files) {
          Result<LoadedInstrument> loaded = LoadInstrumentFile(path, *SharedService<SampleCache>(), options);
          if (!loaded) {
            // One unreadable file does not stop the others; the last error is kept for the result.
            outcome = loaded.GetError();
            continue;
          }
          std::vector<kvnode::Zone> fileZones = std::move(loaded->instrument.zones);
          // The first file's curves, controllers and pedals serve the whole articulation.
          if (read.empty()) {
            zones = std::move(loaded->instrument);
            // The zones were moved out above, and a moved-from vector has no promised content, so
            // it is cleared before zones are added.
            zones.zones.clear();
          }
          for (kvnode::Zone& zone : fileZones) {
            zone.section = section;
            // One bit for the articulation: 2 gives 0b100.
            zone.articulationMask = static_cast<std::uint8_t>(1u << articulation);
            zones.AddZone(std::move(zone));
          }
          read.push_back(section);
        }
        // With nothing read, the sampler and the record of what is loaded stay as they were.
        if (read.empty()) return outcome;
        RebuiltInstrument userZones = sampler.RestoredUserZones(options);
        ticket.Commit([&] {
          // Decided again at the commit, because the articulation in place may have changed since
          // the request, and adding to it would mix two.
          const bool replacing = replace || articulation != currentArticulation_;
          sampler.InstallOrchestral(folder, articulation, replacing, std::move(zones), std::move(userZones));
          if (replacing)
            for (std::atomic<bool>& flag : loaded_) flag = false;
          // Only sections whose file was read are marked. If one of three fails, two are installed
          // and marked, and the job still returns the error.
          for (const int section : read) loaded_[section] = true;
          currentArticulation_ = articulation;
          loadedStreaming_ = options.streamFromDisk;
        });
        return outcome;
      });
}

// A restored sound names its library and no zones: the library is read again and its articulation loaded.
void Orchestra::FollowRestoredChoice() {
  const InstrumentChoice choice = sound_.Sampler().Instrument();
  if (!choice.orchestral || IsBusy()) return;
  const auto set = inputs_.sampler.Snapshot();
  if (!set->zones.empty() || set->instrumentEpoch == followedEpoch_) return;
  // Noted before the scan, so a library that cannot be found is looked for once for this epoch and
  // not at each tick.
  followedEpoch_ = set->instrumentEpoch;
  if (ScanInstrumentLibrary(choice.libraryFolder) == 0) return;
  for (std::atomic<bool>& flag : loaded_) flag = false;
  // With no articulation in place, the request below counts as a change. Tick calls this first, so
  // the same tick can take it up.
  currentArticulation_ = -1;
  pendingArticulation_ =
      IsArticulation(choice.orchestralSelection) ? choice.orchestralSelection : plugin_.Params().GetInt(kSampArticul);
}
