/*
 * Picks a way of loading by the file's extension and returns the zones it can play. SoundFonts are
 * read from an open file, the other known formats are read whole and parsed twice so that their
 * samples can be loaded together, and anything else is taken as a single sample. How a sample is
 * loaded is decided in one callback that travels to the readers inside `InstrumentSources`; it
 * refers to locals of the load and must not outlive it. A separate function words what was left
 * out.
 */
#include "files/instruments/instrument_file.h"

#include <set>

#include "base/number_text.h"
#include "base/text.h"
#include "files/audio/stream_sample.h"
#include "files/instruments/dspreset_reader.h"
#include "files/instruments/exs_reader.h"
#include "files/instruments/sample_loads.h"
#include "files/instruments/sf2_reader.h"
#include "files/instruments/sfz_reader.h"
#include "files/instruments/stored_path.h"

using namespace std::string_literals;

namespace {

// 64 MiB, the limit handed to the read of a description file.
constexpr std::uint64_t kLargestDescription = 64 << 20;

using Sources = const InstrumentSources&;

/// All formats but the SoundFont only describe their samples, and are read whole.
constexpr struct {
  std::string_view extension;
  // A plain function pointer: the lambdas below capture nothing, so they convert to it while
  // turning bytes into the text that two of the readers take.
  Result<LoadedInstrument> (*read)(ByteSpan, Sources);
} kDescriptions[] = {{".sfz", [](ByteSpan file, Sources sources) { return ReadSfz(AsText(file), sources); }},
                     {".dspreset", [](ByteSpan file, Sources sources) { return ReadDspreset(AsText(file), sources); }},
                     {".exs", ReadExs}};

/// Nothing for a file that cannot be streamed, or whose two ends in memory would be most of it.
std::optional<LoadedSample> OpenToStream(const std::string& path) {
  constexpr int kShortestStreamedFrames = 4 * kvnode::StreamedSample::kHeadFrames;
  const auto opened = kvnode::StreamSample::Open(path);
  if (!opened || (*opened)->FrameCount() < kShortestStreamedFrames) return std::nullopt;
  const PcmLayout& layout = (*opened)->Layout();
  // Giving nothing here is no failure: the caller then loads the file through the cache, whose
  // result or error counts.
  if (layout.sampleRate == 0) return std::nullopt;
  return LoadedSample{(*opened)->Head(), *opened, layout.sampleRate, layout.tags};
}

/// Compressed SoundFonts are named so, and refused by the SoundFont reader with a message that says why.
bool IsSoundFont(std::string_view path) { return EndsWithIgnoreCase(path, ".sf2") || EndsWithIgnoreCase(path, ".sf3"); }

Result<LoadedInstrument> SingleSample(const std::string& path, Sources sources) {
  const Result<LoadedSample> sample = sources.loadSample(path);
  // With only one sample there is nothing to keep aside, so its failure is the failure of the
  // whole load.
  if (!sample) return sample.GetError();
  kvnode::Zone zone;
  sample->AssignTo(zone);
  // A negative key in the tags means that the file names none, and the zone keeps the root it has.
  if (sample->tags.rootKey >= 0) zone.rootKey = sample->tags.rootKey;
  LoadedInstrument loaded;
  loaded.instrument.AddZone(std::move(zone));
  return loaded;
}

/// Reads the description once to learn which samples it names, loads them all at once, and reads it again with them.
/// Only the second reading counts: it finds every sample loaded, and asks `sources` itself for any the first missed.
Result<LoadedInstrument> ReadWithSamplesAtOnce(Result<LoadedInstrument> (*read)(ByteSpan, Sources), ByteSpan file,
                                               Sources sources) {
  // The vector keeps the order in which samples are first named; the set only keeps repeats out.
  std::vector<std::string> named;
  std::set<std::string> seen;
  InstrumentSources listing = sources;
  // Refuses each sample after noting its path, so this pass loads no audio. The warnings and
  // errors that follow from the refusals go away with the discarded result.
  listing.loadSample = [&](const std::string& path) -> Result<LoadedSample> {
    if (seen.insert(path).second) named.push_back(path);
    return Error{"Not loaded yet."};
  };
  listing.progress = nullptr;
  (void)read(file, listing);
  // A cancel may have cut the listing short, so it is checked before any load starts.
  if (sources.cancelled()) return Error{"The load was cancelled."};

  std::map<std::string, Result<LoadedSample>> loaded =
      LoadSamplesAtOnce(named, sources.loadSample, sources.cancelled, sources.progress);
  InstrumentSources withLoaded = sources;
  withLoaded.loadSample = [&](const std::string& path) -> Result<LoadedSample> {
    const auto found = loaded.find(path);
    // Failed loads are in the map as well, so the second reading gets their error without trying
    // the file again. The lookup succeeds because both readings derive the same path from the same
    // description.
    return found != loaded.end() ? found->second : sources.loadSample(path);
  };
  // The loads have told their progress already.
  withLoaded.progress = nullptr;
  return read(file, withLoaded);
}

}  // namespace

bool HasInstrumentExtension(std::string_view path) {
  return IsSoundFont(path) || std::ranges::any_of(kDescriptions, [&](const auto& format) {
           return EndsWithIgnoreCase(path, format.extension);
         });
}

Result<LoadedInstrument> LoadInstrumentFile(const std::string& path, SampleCache& cache,
                                            const InstrumentLoadOptions& options) {
  // A sound file opened on its own is never streamed, whatever the options say.
  const bool streams = options.streamFromDisk && HasInstrumentExtension(path);
  // Streaming is tried first for each sample, and the cache takes those it turns down, so one
  // instrument can mix both kinds.
  const auto loadSample = [&](const std::string& sample) -> Result<LoadedSample> {
    const std::optional<LoadedSample> streamed = streams ? OpenToStream(sample) : std::nullopt;
    return streamed ? *streamed : cache.Load(sample);
  };
  // The caller's `cancelled` replaces the default that answers false, and it is called without a
  // check, so it must hold a function; `progress` may be empty.
  const InstrumentSources sources = {FolderOf(path), loadSample, options.searchRoots, options.cancelled,
                                     options.progress};
  // Has to be settled before the table is searched, since SoundFonts are not in it and would end
  // up as single samples.
  if (IsSoundFont(path)) {
    const Result<platform::InputFile> file = platform::InputFile::Open(path);
    return file ? ReadSf2(*file, options.subInstrument, sources) : file.GetError();
  }
  for (const auto& format : kDescriptions) {
    if (!EndsWithIgnoreCase(path, format.extension)) continue;
    const Result<Bytes> file = platform::ReadFile(path, kLargestDescription);
    // The readers get a view of these bytes, which stay alive here until both passes are over.
    return file ? ReadWithSamplesAtOnce(format.read, *file, sources) : file.GetError();
  }
  return SingleSample(path, sources);
}

std::string LeftOutNotice(const LoadedInstrument& loaded) {
  constexpr std::size_t kMostNamed = 3;
  std::vector<std::string> missing;
  // Zones of unreadable samples are among the missing ones too. They are filtered out by file
  // name, without the folder, so that a file is not reported both as missing and as left out.
  const auto unreadable = [&](const std::string& name) {
    return std::ranges::any_of(loaded.unreadable, [&](const UnreadableSample& sample) { return sample.file == name; });
  };
  for (const kvnode::Zone& zone : loaded.missingZones) {
    const std::string name(FileNameOf(zone.name));
    // Many zones can share a sample, so each name is taken once: three zones of a.wav and one of
    // b.wav give "Missing samples: a.wav, b.wav."
    if (!unreadable(name) && std::ranges::find(missing, name) == missing.end()) missing.push_back(name);
  }
  std::string notice;
  if (!missing.empty()) {
    notice = "Missing samples: " + Join(std::span(missing).first(std::min(missing.size(), kMostNamed)), ", ");
    if (missing.size() > kMostNamed) notice += Format(" and %zu more", missing.size() - kMostNamed);
    notice += ".";
  }
  // Each part puts a space before itself only if something precedes it; when nothing was left out
  // the notice stays empty.
  if (!loaded.unreadable.empty())
    notice += (notice.empty() ? "" : " ") + "Left out: "s + DescribeUnreadable(loaded.unreadable);
  if (!loaded.ignoredOpcodes.empty())
    notice += (notice.empty() ? "" : " ") + "Ignored what the sampler cannot play: "s +
              Join(loaded.ignoredOpcodes, ", ") + ".";
  return notice;
}
