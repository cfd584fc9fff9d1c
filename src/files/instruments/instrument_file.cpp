#include "files/instruments/instrument_file.h"

#include "base/text.h"
#include "files/instruments/dspreset_reader.h"
#include "files/instruments/exs_reader.h"
#include "files/instruments/sf2_reader.h"
#include "files/instruments/sfz_reader.h"
#include "files/instruments/stored_path.h"

namespace {

constexpr std::uint64_t kLargestDescription = 64 << 20;

using Sources = const InstrumentSources&;

/// All formats but the SoundFont only describe their samples, and are read whole.
constexpr struct {
  std::string_view extension;
  Result<LoadedInstrument> (*read)(ByteSpan, Sources);
} kDescriptions[] = {{".sfz", [](ByteSpan file, Sources sources) { return ReadSfz(AsText(file), sources); }},
                     {".dspreset", [](ByteSpan file, Sources sources) { return ReadDspreset(AsText(file), sources); }},
                     {".exs", ReadExs}};

Result<LoadedInstrument> SingleSample(const std::string& path, Sources sources) {
  const Result<LoadedSample> sample = sources.loadSample(path);
  if (!sample) return sample.GetError();
  kvnode::Zone zone;
  sample->AssignTo(zone);
  if (sample->tags.rootKey >= 0) zone.rootKey = sample->tags.rootKey;
  LoadedInstrument loaded;
  loaded.instrument.AddZone(std::move(zone));
  return loaded;
}

}  // namespace

bool HasInstrumentExtension(std::string_view path) {
  return EndsWithIgnoreCase(path, ".sf2") || std::ranges::any_of(kDescriptions, [&](const auto& format) {
           return EndsWithIgnoreCase(path, format.extension);
         });
}

Result<LoadedInstrument> LoadInstrumentFile(const std::string& path, SampleCache& cache,
                                            const InstrumentLoadOptions& options) {
  const InstrumentSources sources = {FolderOf(path), [&](const std::string& sample) { return cache.Load(sample); },
                                     options.cancelled};
  if (EndsWithIgnoreCase(path, ".sf2")) {
    const Result<platform::InputFile> file = platform::InputFile::Open(path);
    return file ? ReadSf2(*file, options.subInstrument, sources) : file.GetError();
  }
  for (const auto& format : kDescriptions) {
    if (!EndsWithIgnoreCase(path, format.extension)) continue;
    const Result<Bytes> file = platform::ReadFile(path, kLargestDescription);
    return file ? format.read(*file, sources) : file.GetError();
  }
  return SingleSample(path, sources);
}
