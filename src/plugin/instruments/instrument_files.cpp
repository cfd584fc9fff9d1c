#include "plugin/instruments/instrument_files.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "base/number_text.h"
#include "base/text.h"
#include "engine/core/engine_inputs.h"
#include "files/audio/audio_file.h"
#include "files/audio/sample_cache.h"
#include "files/audio/wav_writer.h"
#include "files/instruments/instrument_builder.h"
#include "files/instruments/instrument_file.h"
#include "files/library/user_data_folder.h"
#include "files/state/sampler_preset.h"
#include "files/wavetables/period_finder.h"
#include "model/impulse_response.h"
#include "platform/files.h"
#include "plugin/instruments/orchestra.h"
#include "plugin/session/session.h"

namespace {

constexpr std::string_view kAudioExtensions[] = {".wav", ".aif", ".aiff", ".aifc", ".flac", ".mp3"};
constexpr std::string_view kMappedHeader = "// Mapped by Ostralune from the samples beside this file.";
constexpr int kMiddleC = 60;
constexpr int kMostMappedFiles = 4096;

std::string StemOf(std::string_view path) { return platform::FromPath(platform::ToPath(path).stem()); }

int NoteOfHz(double hz) { return std::clamp(static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440))), 0, 127); }

/// "C4" is 60; nothing unless the whole word is a note's name.
std::optional<int> NoteOfName(std::string_view word) {
  const std::string name = ToLower(word);
  const std::size_t natural = name.empty() ? name.npos : std::string_view("c d ef g a b").find(name.front());
  if (natural == name.npos || name.front() == ' ') return std::nullopt;
  std::string_view rest = std::string_view(name).substr(1);
  int accidental = 0;
  if (rest.starts_with('#') || rest.starts_with('b')) {
    accidental = rest.front() == '#' ? 1 : -1;
    rest.remove_prefix(1);
  }
  const std::optional<int> octave = ParseInt(rest);
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  return std::clamp(12 * (*octave + 1) + static_cast<int>(natural) + accidental, 0, 127);
}

/// The root that a file's name gives, after its instrument's name: "Piano_C4", "Piano 60", "Keys-V127-60-C3". A key
/// number counts before a note's name, whose octaves are not named alike everywhere; a velocity word ("V127") is passed
/// over.
struct NamedFile {
  std::string instrument;
  std::optional<int> root;
};

bool IsVelocityWord(std::string_view word) {
  const std::string lower = ToLower(word);
  for (const std::string_view prefix : {"vel", "v"})
    if (lower.size() > prefix.size() && lower.starts_with(prefix) && ParseInt(lower.substr(prefix.size()))) return true;
  return false;
}

NamedFile SplitName(std::string_view stem) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= stem.size(); ++i)
    if (i == stem.size() || stem[i] == ' ' || stem[i] == '_' || stem[i] == '-') {
      if (i > start) words.push_back(stem.substr(start, i - start));
      start = i + 1;
    }
  std::optional<int> number, note;
  while (words.size() > 1) {
    if (const std::optional<int> named = NoteOfName(words.back())) {
      note = note.value_or(*named);
    } else if (const std::optional<int> key = ParseInt(words.back()); key && *key >= 0 && *key <= 127) {
      number = number.value_or(*key);
    } else if (!IsVelocityWord(words.back())) {
      break;
    }
    words.pop_back();
  }
  NamedFile named{.root = number ? number : note};
  for (const std::string_view word : words)
    named.instrument += (named.instrument.empty() ? "" : " ") + std::string(word);
  return named;
}

/// Where the sample says it is rooted, else the pitch it plays, else middle C.
int RootOf(const LoadedSample& sample) {
  if (sample.tags.rootKey >= 0 && sample.tags.rootKey <= 127) return sample.tags.rootKey;
  if (sample.block && sample.block->FrameCount() > 0) {
    const std::span<const float> left = sample.block->Left();
    PeriodFinder finder(left, sample.sampleRate);
    if (const std::optional<double> period = finder.PeriodAround(left.size() / 2); period && *period > 0)
      return NoteOfHz(sample.sampleRate / *period);
  }
  return kMiddleC;
}

/// Each root takes the keys up to half way to its neighbours; samples of one root share its keys in velocity layers.
void SpreadOverKeys(std::vector<ZoneRecord>& zones) {
  std::ranges::stable_sort(zones, {}, &ZoneRecord::rootKey);
  std::vector<int> roots;
  for (const ZoneRecord& zone : zones)
    if (roots.empty() || roots.back() != zone.rootKey) roots.push_back(zone.rootKey);
  for (std::size_t r = 0; r < roots.size(); ++r) {
    const int low = r == 0 ? 0 : (roots[r - 1] + roots[r]) / 2 + 1;
    const int high = r + 1 == roots.size() ? 127 : (roots[r] + roots[r + 1]) / 2;
    const auto layer = std::ranges::equal_range(zones, roots[r], {}, &ZoneRecord::rootKey);
    const auto layers = static_cast<float>(std::ranges::distance(layer));
    int index = 0;
    for (ZoneRecord& zone : layer) {
      zone.lowKey = low;
      zone.highKey = high;
      zone.velLow = index / layers;
      zone.velHigh = (index + 1) / layers;
      ++index;
    }
  }
}

std::vector<std::string> AudioFilesIn(const std::string& folder) {
  std::vector<std::string> paths;
  for (const std::string_view extension : kAudioExtensions)
    for (const platform::ListedFile& file : platform::ListFiles(folder, extension))
      if (std::ranges::count(file.relativePath, '/') <= 1 && std::ssize(paths) < kMostMappedFiles)
        paths.push_back(file.relativePath);
  std::ranges::sort(paths);
  return paths;
}

/// A file of ours is written again; another one is never replaced.
std::string MappedSfzPath(const std::string& folder, const std::string& instrument) {
  const std::string name = SafeFileName(instrument.empty() ? StemOf(folder) : instrument);
  for (const std::string_view suffix : {"", " (mapped)", " (mapped 2)", " (mapped 3)"}) {
    const std::string path = JoinPath(folder, name + std::string(suffix) + ".sfz");
    if (platform::IsMissing(path)) return path;
    const Result<Bytes> bytes = platform::ReadFile(path, 1 << 20);
    if (bytes && AsText(*bytes).starts_with(kMappedHeader)) return path;
  }
  return {};
}

int UnitToMidi127(float x) { return x >= 1 ? 127 : std::clamp(static_cast<int>(std::lround(x * 127)) - 1, 0, 127); }

/// The frames that a zone plays, read into memory.
std::optional<DecodedAudio> PlayedAudio(const kvnode::Zone& zone) {
  const std::int64_t frames = zone.FrameCount();
  const std::int64_t start = std::clamp<std::int64_t>(zone.sampleStart, 0, frames);
  const std::int64_t end = zone.sampleEnd > start ? std::min<std::int64_t>(zone.sampleEnd, frames) : frames;
  if (end - start < 1) return std::nullopt;
  DecodedAudio audio;
  audio.sampleRate = zone.sampleRate > 0 ? zone.sampleRate : 44100;
  const bool stereo = zone.streamSample ? zone.streamSample->ChannelCount() > 1 : zone.sample->IsStereo();
  audio.left.resize(end - start);
  if (stereo) audio.right.resize(end - start);
  if (zone.streamSample) {
    constexpr int kPiece = 1 << 16;
    for (std::int64_t at = start; at < end; at += kPiece) {
      const int count = static_cast<int>(std::min<std::int64_t>(kPiece, end - at));
      if (zone.streamSample->ReadFrames(at, count, audio.left.data() + (at - start),
                                        stereo ? audio.right.data() + (at - start) : nullptr) != count)
        return std::nullopt;
    }
  } else {
    std::ranges::copy(zone.sample->Left().subspan(start, end - start), audio.left.begin());
    if (stereo) std::ranges::copy(zone.sample->Right().subspan(start, end - start), audio.right.begin());
  }
  if (zone.loopMode > 0 && zone.loopStart >= start && zone.loopEnd > zone.loopStart)
    audio.tags.SetLoop(zone.loopStart - start, zone.loopEnd - start, zone.loopMode == 2, end - start);
  audio.tags.rootKey = zone.rootKey;
  return audio;
}

std::string RegionLine(const kvnode::Zone& zone, const std::string& sample) {
  std::string line = "<region> sample=" + sample;
  line += Format(" lokey=%d hikey=%d pitch_keycenter=%d", zone.lowKey, zone.highKey, zone.rootKey);
  line += Format(" lovel=%d hivel=%d", std::clamp(static_cast<int>(std::lround(zone.velLow * 127)), 0, 127),
                 UnitToMidi127(zone.velHigh));
  if (zone.tuneCents != 0) line += Format(" tune=%d", static_cast<int>(std::lround(zone.tuneCents)));
  if (zone.gain != 1) line += Format(" volume=%.2f", 20 * std::log10(std::max(zone.gain, 1e-6f)));
  if (zone.pan != 0) line += Format(" pan=%.1f", zone.pan * 100);
  if (zone.loopMode > 0)
    line += zone.loopMode == 2 ? " loop_mode=loop_continuous loop_type=alternate" : " loop_mode=loop_continuous";
  if (zone.loopMode == 0) line += " loop_mode=no_loop";
  return line + "\n";
}

}  // namespace

Outcome InstrumentFiles::SaveInstrumentAsPreset(const std::string& path) {
  if (path.empty()) return Error{"No file was given."};
  if (inputs_.sampler.Snapshot()->zones.empty() && !orchestra_.IsActive())
    return Error{"The sampler holds nothing to save."};
  return platform::WriteFileSafely(path, WriteSamplerPreset(sound_.Sampler().Capture()));
}

namespace {

bool StartLoad(Session& sound, const std::string& path, std::function<void()> landed = {}) {
  if (path.empty()) return false;
  if (HasSamplerPresetExtension(path)) {
    sound.Sampler().LoadPreset(path);
  } else if (HasInstrumentExtension(path) || HasAudioExtension(path)) {
    sound.Sampler().LoadInstrument(path, 0, std::move(landed));
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool InstrumentFiles::StartInstrumentLoad(const std::string& path, std::function<void()> landed) {
  return StartLoad(sound_, path, std::move(landed));
}

namespace {

/// Decodes an impulse response and installs it in `store`, unless a later load has overtaken it.
void StartImpulseJob(JobRunner& jobs, LoadTarget target, kvnode::ImpulseStore& store, const std::string& path,
                     std::function<void()> installed = {}) {
  jobs.Start(target, [&store, path, installed](const JobRunner::Ticket& ticket) -> Outcome {
    Result<DecodedAudio> audio = DecodeAudioFile(path);
    if (!audio) return audio.GetError();
    if (audio->left.empty()) return Error{"\"" + StemOf(path) + "\" holds no sound"};
    auto response = std::make_shared<ImpulseResponse>();
    const std::size_t frames = std::min<std::size_t>(audio->left.size(), ImpulseResponse::kMaxFrames);
    response->left.assign(audio->left.begin(), audio->left.begin() + frames);
    if (audio->right.size() == audio->left.size())
      response->right.assign(audio->right.begin(), audio->right.begin() + frames);
    response->sampleRate = audio->sampleRate > 0 ? audio->sampleRate : 48000;
    ticket.Commit([&] {
      store.Load(std::move(response));
      if (installed) installed();
    });
    return {};
  });
}

}  // namespace

void InstrumentFiles::StartImpulseLoad(const std::string& path, std::function<void()> installed) {
  StartImpulseJob(sound_.Jobs(), LoadTarget::SamplerImpulse, inputs_.samplerImpulse, path, std::move(installed));
}

void InstrumentFiles::StartReverbImpulseLoad(const std::string& path, std::function<void()> installed) {
  StartImpulseJob(sound_.Jobs(), LoadTarget::ReverbImpulse, inputs_.reverbImpulse, path, std::move(installed));
}

void InstrumentFiles::ClearReverbImpulse() {
  sound_.Jobs().Cancel(LoadTarget::ReverbImpulse);
  inputs_.reverbImpulse.Load(nullptr);
}

bool InstrumentFiles::ClearSampler() {
  // Tested first: a refused clear must not have erased the pieces already.
  if (sound_.Jobs().AnyPending()) return false;
  sound_.Sampler().Apply({});
  return true;
}

void InstrumentFiles::ClearKeyboard() {
  Session& sound = sound_;
  kvnode::SamplerContent& content = inputs_.sampler;
  sound_.Jobs().Start(
      LoadTarget::Sampler,
      [&sound, &content](const JobRunner::Ticket&) -> Outcome {
        SamplerStore::OwnSample own = sound.Sampler().Own();
        // Emptying the keyboard forgets the file too, which still names the sample that stays.
        std::string origin = sound.Sampler().SourcePath();
        // A single file the keyboard plays from memory is the sample that stays; dropped on a key, it is named by
        // no instrument or sample but by its own file.
        if (const auto set = content.Snapshot(); !own.sample && set->zones.size() == 1 && !set->zones[0].IsStreamed()) {
          own = {set->zones[0].sample, set->zones[0].sampleRate, {}};
          if (origin.empty()) origin = set->zones[0].name;
        }
        sound.Sampler().EmptyKeyboard(std::move(own), std::move(origin));
        return {};
      },
      JobOrder::Queues, std::string(kClearKeyboardDropped));
}

namespace {

int AutoMapFolder(Session& sound, const std::string& folder, bool load);

/// Tells whoever asked for a scan what it found, or, when its job goes unrun, that it was dropped.
class ScanReport {
 public:
  explicit ScanReport(std::function<void(int found)> found) : found_(std::move(found)) {}
  ScanReport(const ScanReport&) = delete;
  ScanReport& operator=(const ScanReport&) = delete;
  ~ScanReport() { Tell(InstrumentFiles::kScanDropped); }
  void Tell(int found) {
    if (const auto told = std::exchange(found_, {})) told(found);
  }

 private:
  std::function<void(int found)> found_;
};

int LoadFolderInto(Session& sound, Orchestra& orchestra, const std::string& folder) {
  if (const int sections = orchestra.LoadFolder(folder); sections > 0) return sections;
  return AutoMapFolder(sound, folder, true);
}

}  // namespace

int InstrumentFiles::LoadFolder(const std::string& folder) { return LoadFolderInto(sound_, orchestra_, folder); }

void InstrumentFiles::StartFolderScan(const std::string& folder, std::function<void(int found)> found) {
  // Queued rather than overtaking: the loads that the scan starts follow it, and a load under way is not lost. A newer
  // load drops it, as it would replace what the scan loads; the report says so. It holds only what lasts as long as
  // the runner that may still be finishing it.
  sound_.Jobs().Start(
      LoadTarget::Sampler,
      [&sound = sound_, &orchestra = orchestra_, folder,
       report = std::make_shared<ScanReport>(std::move(found))](const JobRunner::Ticket&) -> Outcome {
        report->Tell(LoadFolderInto(sound, orchestra, folder));
        return {};
      },
      JobOrder::Follows);
}

bool InstrumentFiles::BuildMultisampleFromFiles(const std::vector<std::string>& paths, std::function<void()> landed) {
  if (paths.empty()) return false;
  Session& sound = sound_;
  // Every file is decoded to find its pitch, which may take long: not on the window's thread.
  sound_.Jobs().Start(LoadTarget::Sampler, [&sound, paths, landed](const JobRunner::Ticket& ticket) -> Outcome {
    const std::shared_ptr<SampleCache> cache = SharedService<SampleCache>();
    SamplerState sampler;
    LoadedInstrument leftOut;  // the files that make no zone
    for (const std::string& path : paths) {
      if (ticket.IsStale()) return {};
      const Result<LoadedSample> sample = cache->Load(path);
      if (!sample) {
        if (platform::IsMissing(path))
          leftOut.missingZones.emplace_back().name = path;
        else
          leftOut.unreadable.push_back(UnreadableFrom(path, sample.GetError().message));
        continue;
      }
      ZoneRecord zone;
      zone.name = path;
      zone.rootKey = RootOf(*sample);
      sampler.fileZones.push_back(std::move(zone));
    }
    if (sampler.fileZones.empty()) return Error{"None of these files could be read"};
    SpreadOverKeys(sampler.fileZones);
    // The zones follow from the cache in a job of their own, which overtakes this one.
    if (ticket.IsStale()) return {};
    if (landed) landed();
    sound.Sampler().Apply(std::move(sampler));
    // The files that make no zone are named as an instrument's missing or unreadable samples are.
    if (std::string notice = LeftOutNotice(leftOut); !notice.empty())
      sound.Sampler().SetLeftOutNotice(std::move(notice));
    return {};
  });
  return true;
}

int InstrumentFiles::AutoMapFolderToSfz(const std::string& folder, bool load) {
  return AutoMapFolder(sound_, folder, load);
}

namespace {

int AutoMapFolder(Session& sound, const std::string& folder, bool load) {
  const std::shared_ptr<SampleCache> cache = SharedService<SampleCache>();
  std::map<std::string, std::vector<ZoneRecord>> instruments;
  for (const std::string& relative : AudioFilesIn(folder)) {
    const NamedFile named = SplitName(StemOf(relative));
    ZoneRecord zone;
    zone.name = relative;
    if (named.root) {
      zone.rootKey = *named.root;
    } else if (const Result<LoadedSample> sample = cache->Load(JoinPath(folder, relative))) {
      zone.rootKey = RootOf(*sample);
    } else {
      continue;
    }
    instruments[named.instrument].push_back(std::move(zone));
  }
  std::vector<std::string> written;
  for (auto& [instrument, zones] : instruments) {
    SpreadOverKeys(zones);
    std::string text = std::string(kMappedHeader) + "\n";
    for (const ZoneRecord& zone : zones) {
      text += "<region> sample=" + zone.name;
      text += Format(" lokey=%d hikey=%d pitch_keycenter=%d", zone.lowKey, zone.highKey, zone.rootKey);
      text +=
          Format(" lovel=%d hivel=%d\n", static_cast<int>(std::lround(zone.velLow * 127)), UnitToMidi127(zone.velHigh));
    }
    const std::string path = MappedSfzPath(folder, instrument);
    if (!path.empty() && platform::WriteFileSafely(path, AsBytes(text))) written.push_back(path);
  }
  if (load && !written.empty()) StartLoad(sound, written.front());
  return static_cast<int>(written.size());
}

std::string ExportKit(kvnode::SamplerContent& sampler, const std::string& path) {
  if (path.empty()) return "Failed: no path";
  const auto set = sampler.Snapshot();
  std::vector<const kvnode::Zone*> zones;
  for (const kvnode::Zone& zone : set->zones)
    if ((zone.sample || zone.streamSample) && zone.FrameCount() > 0) zones.push_back(&zone);
  if (zones.empty()) return "Empty: keyboard has no samples";

  const std::string kitName = SafeFileName(StemOf(path) + " samples");
  const std::string kitFolder = JoinPath(platform::FromPath(platform::ToPath(path).parent_path()), kitName);
  if (!EnsureFolder(kitFolder)) return "Failed: could not write samples";
  std::string text = "// Exported by Ostralune.\n";
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const kvnode::Zone& zone = *zones[i];
    const std::optional<DecodedAudio> audio = PlayedAudio(zone);
    const std::string stem = zone.name.empty() ? "zone" : StemOf(zone.name);
    const std::string file = SafeFileName(stem + Format("_%03d.wav", static_cast<int>(i + 1)));
    if (!audio || !WriteWavFile(JoinPath(kitFolder, file), *audio, WavDepth::Int24))
      return "Failed: could not write samples";
    text += RegionLine(zone, kitName + "/" + file);
  }
  if (!platform::WriteFileSafely(path, AsBytes(text))) return "Failed: cannot write .sfz";
  return "Saved kit (" + std::to_string(zones.size()) + " samples)";
}

}  // namespace

/// What the last export said, between the loading thread and the main thread.
struct InstrumentFiles::ExportNotice {
  std::mutex mutex;
  std::string text;  ///< Under the mutex.
};

InstrumentFiles::InstrumentFiles(kvnode::EngineInputs& inputs, Session& sound, Orchestra& orchestra)
    : inputs_(inputs), sound_(sound), orchestra_(orchestra), exportNotice_(std::make_shared<ExportNotice>()) {}

std::string InstrumentFiles::ExportSfzKit(const std::string& path) { return ExportKit(inputs_.sampler, path); }

void InstrumentFiles::StartSfzKitExport(const std::string& path) {
  // Queued behind the loads, so that it writes what they leave; no later load overtakes it. It holds only what lasts
  // as long as the runner that may still be finishing it.
  sound_.Jobs().Start(
      LoadTarget::Export,
      [&sampler = inputs_.sampler, notice = exportNotice_, path](const JobRunner::Ticket&) -> Outcome {
        std::string text = ExportKit(sampler, path);
        const std::lock_guard lock(notice->mutex);
        notice->text = std::move(text);
        return {};
      },
      JobOrder::Queues);
}

std::string InstrumentFiles::TakeExportNotice() {
  const std::lock_guard lock(exportNotice_->mutex);
  return std::exchange(exportNotice_->text, {});
}
