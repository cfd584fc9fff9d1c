#include "files/instruments/dspreset_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "base/number_text.h"
#include "base/text.h"
#include "dsp/scalar.h"
#include "files/xml_document.h"

namespace {

using kvnode::Zone;
using kvnode::ZoneTrigger;

constexpr double kLargestNumber = 2e9;
constexpr float kMs = 1000;

/// A sample element and the two around it, from which it takes the attributes that it lacks.
struct SampleEntry {
  std::array<const XmlElement*, 3> levels;  ///< Sample, group, groups.

  std::string_view Text(std::string_view key) const {
    for (const XmlElement* level : levels)
      if (const std::string* value = level->Attribute(key)) return *value;
    return {};
  }
  double Number(std::string_view key, double fallback) const {
    return std::clamp(LeadingDouble(Text(key)).value_or(fallback), -kLargestNumber, kLargestNumber);
  }
  int Whole(std::string_view key, int fallback) const { return static_cast<int>(Number(key, fallback)); }
  /// A time in milliseconds, or -1.
  float Time(std::string_view key) const { return Text(key).empty() ? -1 : static_cast<float>(Number(key, 0)) * kMs; }
  bool Flag(std::string_view key, bool fallback) const {
    return Text(key).empty() ? fallback : Text(key) == "1" || EqualsIgnoreCase(Text(key), "true");
  }
};

/// Volumes multiply through the levels; each is a factor, or in dB when it says so.
float Gain(const SampleEntry& entry) {
  float gain = 1;
  for (const XmlElement* level : entry.levels) {
    const std::string* text = level->Attribute("volume");
    const std::optional<double> volume = text ? LeadingDouble(*text) : std::nullopt;
    if (volume)
      gain *=
          ContainsIgnoreCase(*text, "db") ? kvnode::DbToGain(static_cast<float>(*volume)) : static_cast<float>(*volume);
  }
  return gain;
}

void SetConditions(const SampleEntry& entry, Zone& zone) {
  zone.lowKey = entry.Whole("loNote", 0);
  zone.highKey = entry.Whole("hiNote", 127);
  SetVelocityRange(zone, entry.Whole("loVel", 0), entry.Whole("hiVel", 127));
  const std::string_view trigger = entry.Text("trigger");
  zone.trigger = trigger == "release"  ? ZoneTrigger::Release
                 : trigger == "first"  ? ZoneTrigger::First
                 : trigger == "legato" ? ZoneTrigger::Legato
                                       : ZoneTrigger::Attack;
  // Only the controllers that some level names can have a condition: the others keep the whole range.
  std::array<bool, kvnode::kSamplerControllers> named{};
  for (const XmlElement* level : entry.levels)
    for (const auto& [key, value] : level->attributes) {
      std::string_view number = key;
      if (!number.starts_with("loCC") && !number.starts_with("hiCC")) continue;
      number.remove_prefix(4);
      int controller = 0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), controller);
      if (error == std::errc{} && end == number.data() + number.size() && controller >= 0 &&
          controller < kvnode::kSamplerControllers)
        named[controller] = true;
    }
  for (std::int16_t controller = 0; controller < kvnode::kSamplerControllers; ++controller) {
    if (!named[controller]) continue;
    const auto bound = [&](const char* prefix, int fallback) {
      return static_cast<std::int16_t>(std::clamp(entry.Whole(prefix + std::to_string(controller), fallback), 0, 127));
    };
    const kvnode::ControllerCondition condition = {controller, bound("loCC", 0), bound("hiCC", 127)};
    if (condition.low > 0 || condition.high < 127) zone.controllerConditions.Add(condition);
  }
}

constexpr int kKeys = 128;
/// The furthest place in a sequence that a sample takes on each key.
using LongestSequences = std::array<int, kKeys>;

std::pair<int, int> KeysOf(const SampleEntry& entry) {
  return {std::clamp(entry.Whole("loNote", 0), 0, kKeys - 1),
          std::clamp(entry.Whole("hiNote", kKeys - 1), 0, kKeys - 1)};
}

/// The samples that take turns with each other: those of one mode whose places are counted among the same elements.
/// Places given to samples are counted within their group, places given to groups within their set of groups.
struct SequenceKey {
  const XmlElement* counter;
  std::string_view mode;
  auto operator<=>(const SequenceKey&) const = default;
};

SequenceKey SequenceOf(const SampleEntry& entry) {
  const XmlElement* counter = nullptr;
  for (std::size_t level = 0; level + 1 < entry.levels.size() && !counter; ++level)
    if (entry.levels[level]->Attribute("seqPosition")) counter = entry.levels[level + 1];
  return {counter, entry.Text("seqMode")};
}

using SequenceLengths = std::map<SequenceKey, LongestSequences>;

SequenceLengths FindLongestSequences(const std::vector<SampleEntry>& entries) {
  SequenceLengths lengths;
  for (const SampleEntry& entry : entries) {
    auto [found, added] = lengths.try_emplace(SequenceOf(entry));
    if (added) found->second.fill(1);
    const auto [low, high] = KeysOf(entry);
    const int position = entry.Whole("seqPosition", 1);
    for (int key = low; key <= high; ++key) found->second[key] = std::max(found->second[key], position);
  }
  return lengths;
}

/// A sequence without a length of its own is as long as the furthest place that it takes on its keys: the samples of
/// one key may take fewer turns than those of another, and another sequence on the same keys has turns of its own.
void SetAlternation(const SampleEntry& entry, const SequenceLengths& lengths, Zone& zone) {
  const std::string_view mode = entry.Text("seqMode");
  const int position = entry.Whole("seqPosition", 1);
  const auto [low, high] = KeysOf(entry);
  const LongestSequences& longest = lengths.at(SequenceOf(entry));
  const int found = low <= high ? std::ranges::max(std::span(longest).subspan(low, high - low + 1)) : position;
  const int length = entry.Whole("seqLength", 0) > 0 ? entry.Whole("seqLength", 0) : found;
  if (mode == "round_robin") {
    zone.sequencePosition = position;
    zone.sequenceLength = length;
  } else if (mode.ends_with("random")) {
    zone.randomLow = (position - 1.0f) / length;
    zone.randomHigh = static_cast<float>(position) / length;
  }
}

void SetSound(const SampleEntry& entry, const SampleTags& tags, Zone& zone) {
  zone.rootKey = entry.Whole("rootNote", tags.rootKey >= 0 ? tags.rootKey : zone.rootKey);
  zone.tuneCents = static_cast<float>(
      100 * (entry.Number("tuning", 0) + entry.Number("groupTuning", 0) + entry.Number("globalTuning", 0)));
  zone.pitchKeyTrackCents = static_cast<float>(100 * entry.Number("pitchKeyTrack", 1));
  zone.gain = Gain(entry);
  zone.pan = static_cast<float>(entry.Number("pan", 0) / 100);
  zone.ampVelocityTrackPercent = static_cast<float>(100 * entry.Number("ampVelTrack", 1));
  zone.attackMs = entry.Time("attack");
  zone.decayMs = entry.Time("decay");
  zone.sustain = static_cast<float>(entry.Number("sustain", zone.decayMs > 0 ? 1 : -1));
  zone.releaseMs = entry.Time("release");
  zone.sampleStart = entry.Whole("start", -1);
  zone.sampleEnd = entry.Whole("end", 0) > 0 ? entry.Whole("end", 0) + 1 : -1;
  zone.loopMode = 0;
  if (!entry.Flag("loopEnabled", tags.loop.has_value())) return;
  zone.loopStart = entry.Whole("loopStart", -1);
  zone.loopEnd = entry.Whole("loopEnd", 0) > 0 ? entry.Whole("loopEnd", 0) + 1 : -1;
  zone.loopCrossfadeFrames = std::max(entry.Whole("loopCrossfade", 0), 0);
  EnableLoop(zone, tags, false);
}

/// Numbers the tags by which samples are silenced, as choke groups.
class ChokeTags {
 public:
  explicit ChokeTags(const std::vector<SampleEntry>& entries) {
    for (const SampleEntry& entry : entries) {
      for (const std::string_view tag : Split(entry.Text("silencedByTags"), ','))
        if (!Trim(tag).empty()) groups_.emplace(Trim(tag), groups_.size() + 1);
    }
  }
  /// That of the first tag in the list that has one; else 0.
  int GroupOf(std::string_view tags) const {
    for (const std::string_view tag : Split(tags, ','))
      if (const auto found = groups_.find(Trim(tag)); found != groups_.end()) return found->second;
    return 0;
  }

 private:
  std::map<std::string_view, int> groups_;
};

std::vector<SampleEntry> ListSamples(const XmlElement& root) {
  std::vector<SampleEntry> entries;
  for (const XmlElement& groups : root.children) {
    for (const XmlElement& group : groups.children) {
      for (const XmlElement& sample : group.children)
        if (groups.name == "groups" && sample.name == "sample") entries.push_back({{&sample, &group, &groups}});
    }
  }
  return entries;
}

/// The files that the enabled samples name, each once.
int CountSamples(const std::vector<SampleEntry>& entries) {
  std::set<std::string_view> paths;
  for (const SampleEntry& entry : entries)
    if (entry.Flag("enabled", true)) paths.insert(entry.Text("path"));
  return static_cast<int>(paths.size());
}

}  // namespace

Result<LoadedInstrument> ReadDspreset(std::string_view text, const InstrumentSources& sources) {
  const Result<XmlElement> root = ParseXml(text);
  if (!root) return root.GetError();
  if (root->name != "DecentSampler") return Error{"This is not a DecentSampler preset."};
  const std::vector<SampleEntry> entries = ListSamples(*root);
  if (entries.size() > kMostRegions) return Error{"The preset has too many samples."};
  const ChokeTags chokes(entries);
  const SequenceLengths sequenceLengths = FindLongestSequences(entries);

  InstrumentBuilder builder(sources);
  builder.ExpectSamples(CountSamples(entries));
  for (int region = 0; region < std::ssize(entries); ++region) {
    const SampleEntry& entry = entries[region];
    Zone zone = {.name = std::string(entry.Text("path"))};
    const LoadedSample* sample = entry.Flag("enabled", true) ? builder.FindSample(zone.name) : nullptr;
    if (!sample) continue;
    sample->AssignTo(zone);
    SetConditions(entry, zone);
    SetAlternation(entry, sequenceLengths, zone);
    SetSound(entry, sample->tags, zone);
    zone.chokeGroup = chokes.GroupOf(entry.Text("tags"));
    zone.offBy = chokes.GroupOf(entry.Text("silencedByTags"));
    zone.offFast = entry.Text("silencingMode") != "normal";
    builder.AddZone(std::move(zone), region);
  }
  return builder.Finish();
}
