/*
 * Gathers the zones of one instrument file together with the reasons why parts of it were left
 * out. A reader asks for a sample by its stored path, fills a zone from the answer and hands the
 * zone back. Loads are kept by stored path, failures too, so a sample shared by many zones is read
 * once and its failure noted once. Finishing comes last, as it moves the result out, and turns a
 * file without a playable zone into an error. The free functions word those reasons and convert
 * values for zones.
 */
#include "files/instruments/instrument_builder.h"

#include <algorithm>
#include <climits>

#include "base/text.h"
#include "dsp/scalar.h"
#include "files/instruments/stored_path.h"
#include "platform/files.h"

namespace {

/// The audio readers name the file before the cause.
std::string CauseOf(const std::string& message, const std::string& path) {
  // Without the path, files that failed for the same reason have equal causes and can be listed
  // together: "kit/a.ogg: Not read." becomes "Not read."
  const std::string named = path + ": ";
  return message.starts_with(named) ? message.substr(named.size()) : message;
}

}  // namespace

UnreadableSample UnreadableFrom(const std::string& path, const std::string& message) {
  return {std::string(FileNameOf(path)), CauseOf(message, path)};
}

std::string DescribeUnreadable(std::span<const UnreadableSample> samples) {
  constexpr std::size_t kMostNamed = 3;
  std::vector<std::string> causes;
  for (const UnreadableSample& sample : samples)
    if (std::ranges::find(causes, sample.cause) == causes.end()) causes.push_back(sample.cause);
  std::string text;
  for (const std::string& cause : causes) {
    std::vector<std::string> files;
    for (const UnreadableSample& sample : samples)
      if (sample.cause == cause) files.push_back(sample.file);
    // The cause loses its full stop so that the files can follow it; the stop returns at the end
    // of the line. Five files read as "a, b, c and 2 more".
    std::string line = cause.ends_with('.') ? cause.substr(0, cause.size() - 1) : cause;
    line += ": " + Join(std::span(files).first(std::min(files.size(), kMostNamed)), ", ");
    if (files.size() > kMostNamed) line += " and " + std::to_string(files.size() - kMostNamed) + " more";
    text += (text.empty() ? "" : " ") + line + ".";
  }
  return text;
}

std::string DescribeMissing(std::span<const std::string> paths) {
  constexpr std::size_t kMostNamed = 3, kMostFolders = 2;
  std::vector<std::string> names, folders;
  for (const std::string& path : paths) {
    // Names and folders are made unique separately, so the same file name missing from two folders
    // counts as one name and two folders.
    const std::string name(FileNameOf(path)), folder = FolderOf(path);
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    if (std::ranges::find(folders, folder) == folders.end()) folders.push_back(folder);
  }
  if (names.empty()) return {};
  std::string text = "Missing samples: " + Join(std::span(names).first(std::min(names.size(), kMostNamed)), ", ");
  if (names.size() > kMostNamed) text += " and " + std::to_string(names.size() - kMostNamed) + " more";
  text += ". Looked for in " + Join(std::span(folders).first(std::min(folders.size(), kMostFolders)), " and ");
  if (folders.size() > kMostFolders) text += " and " + std::to_string(folders.size() - kMostFolders) + " more folders";
  return text + ".";
}

const LoadedSample* InstrumentBuilder::FindSample(const std::string& stored) {
  // The key is the path as stored, before it is resolved, so two spellings of one file are two
  // entries. The cancel is asked about only for a new entry; one already held is returned
  // regardless.
  auto found = samples_.find(stored);
  if (found == samples_.end()) {
    if (sources_.cancelled()) return nullptr;
    const std::string path = ResolveStoredPath(sources_.folder, stored);
    found = samples_.emplace(stored, sources_.loadSample(path)).first;
    if (!found->second) {
      const std::string& message = found->second.GetError().message;
      result_.warnings.push_back(message);
      // Whether the file exists is asked only after the load has failed, to tell a missing file
      // from an unreadable one.
      if (!platform::IsMissing(path))
        result_.unreadable.push_back({std::string(FileNameOf(stored)), CauseOf(message, path)});
      else
        result_.missingFiles.push_back(path);
    }
    ReportProgress();
  }
  // A map does not move its elements when it grows, so the pointer stays good while the builder
  // lives. All failed samples share the one without audio.
  return found->second ? &*found->second : &missing_;
}

void InstrumentBuilder::ExpectSamples(int total) {
  expected_ = std::max(total, 0);
  ReportProgress();
}

void InstrumentBuilder::CountOwnSample() {
  ++ownSamples_;
  ReportProgress();
}

void InstrumentBuilder::ReportProgress() const {
  // Failed samples count as done too. The total is raised to what is done, so with 2 expected and
  // 3 read it tells 3 of 3.
  const int done = static_cast<int>(samples_.size()) + ownSamples_;
  if (sources_.progress) sources_.progress(done, std::max(expected_, done));
}

void InstrumentBuilder::AddZone(kvnode::Zone zone, int region) {
  zone.regionIndex = region;
  zone.rrGroup = region + 1;
  if (zone.trigger == kvnode::ZoneTrigger::Release && zone.sequenceLength >= 2) {
    // A place that is taken already starts another layer of the sequence, which sounds beside the first.
    const auto sequence = std::tuple(zone.lowKey, zone.highKey, zone.velLow, zone.velHigh, zone.sequenceLength);
    // Release zones on equal ranges with places 1, 2, 1 in regions 0, 1, 2: the first opens a
    // layer with group 1, the second joins it, and the third finds its place taken and opens
    // another with group 3. The velocities are compared exactly, which works because equal MIDI
    // values convert to equal floats.
    std::vector<ReleaseLayer>& layers = releaseSequences_[sequence];
    auto layer = std::ranges::find_if(
        layers, [&](const ReleaseLayer& each) { return !each.places.contains(zone.sequencePosition); });
    if (layer == layers.end()) layer = layers.insert(layers.end(), {.group = zone.rrGroup});
    layer->places.insert(zone.sequencePosition);
    zone.rrGroup = layer->group;
  }
  if (!zone.sample && !zone.streamSample)
    result_.missingZones.push_back(std::move(zone));
  else
    result_.instrument.AddZone(std::move(zone));
}

void InstrumentBuilder::NoteIgnored(const std::string& opcode) {
  if (std::ranges::find(result_.ignoredOpcodes, opcode) == result_.ignoredOpcodes.end())
    result_.ignoredOpcodes.push_back(opcode);
}

Result<LoadedInstrument> InstrumentBuilder::Finish() {
  // Comes first because a cancelled load may already hold some zones, and must not pass for a
  // complete instrument.
  if (sources_.cancelled()) return Error{"The load was cancelled."};
  if (!result_.instrument.zones.empty()) return std::move(result_);
  if (result_.warnings.empty() && !result_.ignoredOpcodes.empty())
    return Error{"The instrument has nothing that the sampler can play. It asks for " +
                 Join(result_.ignoredOpcodes, ", ") + "."};
  if (result_.warnings.empty())
    return Error{"The instrument has nothing to play: none of its regions names a sample on a key."};
  std::string causes = DescribeUnreadable(result_.unreadable);
  if (!result_.missingFiles.empty()) causes += (causes.empty() ? "" : " ") + DescribeMissing(result_.missingFiles);
  return Error{std::string(kNoSampleLoaded) + " " + (causes.empty() ? result_.warnings.front() : causes)};
}

// The top is stored as the bottom of the next velocity, so 0 to 63 and 64 to 127 meet at 64/127
// without a gap.
void SetVelocityRange(kvnode::Zone& zone, int low, int high) {
  constexpr float kTop = 127;
  zone.velLow = low <= 1 ? 0 : low / kTop;
  // A top of exactly 1 would take in 127.
  zone.velHigh = high >= 127 ? 1 : std::min((high + 1) / kTop, std::nextafter(1.0f, 0.0f));
}

float ResonanceFromDb(float peakDb) {
  constexpr float kFlatQ = 0.7071f, kLowestQ = 0.5f, kQRange = 6.5f;
  // 0 dB is a Q of 0.7071 and gives about 0.03; 20 dB is a Q of 7.071 and is clamped to 1.
  return kvnode::Clamp01((kFlatQ * kvnode::DbToGain(peakDb) - kLowestQ) / kQRange);
}

void EnableLoop(kvnode::Zone& zone, const SampleTags& tags, bool backAndForth) {
  // Loop points are ints, so a longer frame count is capped before it is narrowed.
  const auto frames = static_cast<int>(std::min<std::int64_t>(zone.FrameCount(), INT_MAX));
  const SampleLoop fallback = tags.loop.value_or(SampleLoop{0, frames});
  // A negative start, or an end of 0 or less, counts as lacking. The end is held within the audio:
  // 50000 in a sample of 48000 frames becomes 48000. A start at or past the end turns the loop
  // off, so the zone must have its sample before this runs.
  zone.loopStart = zone.loopStart >= 0 ? zone.loopStart : fallback.start;
  zone.loopEnd = std::min(zone.loopEnd > 0 ? zone.loopEnd : fallback.end, frames);
  zone.loopMode = zone.loopStart >= zone.loopEnd ? 0 : backAndForth ? 2 : 1;
}
