/*
 * Turns the bytes of an EXS instrument into zones. The file is first cut into typed blocks viewed
 * in place, then the samples that zones refer to are located, and only then are samples loaded and
 * zones built, because the progress total must be known before the first load. Zones name their
 * group and sample by position among the blocks of that kind, so blocks must be kept in file
 * order. The views borrow the caller's bytes, which have to outlive the reading.
 */
#include "files/instruments/exs_reader.h"

#include <climits>
#include <optional>
#include <set>

#include "base/text.h"
#include "files/instruments/sample_search.h"

namespace {

using kvnode::Zone;

constexpr std::size_t kHeaderBytes = 84, kSizeAt = 4, kMagicAt = 16, kNameAt = 20, kNameBytes = 64;
/// Later versions set this bit in every size.
constexpr int kSizeMark = 0x8000;
enum Kind { kZoneBlock = 1, kGroupBlock, kSampleBlock };

// Places in a block's body.
namespace zone_at {
constexpr int kOptions = 0, kRoot = 1, kFineTune = 2, kPan = 3, kVolume = 4, kLowKey = 6, kHighKey = 7;
constexpr int kLowVelocity = 9, kHighVelocity = 10, kStart = 12, kEnd = 16, kLoopStart = 20, kLoopEnd = 24;
constexpr int kLoopCrossfadeMs = 28, kLoopOptions = 33, kCoarseTune = 80, kGroup = 88, kSample = 92;
}  // namespace zone_at
namespace group_at {
constexpr int kVolume = 0, kPan = 1, kLowVelocity = 5, kHighVelocity = 6, kReleaseTrigger = 73;
}
constexpr int kSampleFolderAt = 80, kSampleFileAt = 336, kPathBytes = 256;
enum ZoneOption { kOneShot = 1, kFixedPitch = 2, kReversed = 4, kVelocityRangeOn = 8 };
constexpr float kFullPan = 64;

/// A run of bytes whose fields read as 0 or empty where it is too short for them.
struct Fields {
  ByteSpan bytes;
  bool bigEndian = false;

  // An offset past the end is clamped to it, since `subspan` beyond the size is undefined.
  ByteSpan From(std::size_t at) const { return bytes.subspan(std::min(at, bytes.size())); }
  int Byte(std::size_t at) const { return ByteReader(From(at)).Read<std::uint8_t>(); }
  int Signed(std::size_t at) const { return ByteReader(From(at)).Read<std::int8_t>(); }
  int Word(std::size_t at) const {
    ByteReader reader(From(at));
    return bigEndian ? reader.ReadBigEndian<std::int32_t>() : reader.Read<std::int32_t>();
  }
  // Ends at the first zero byte or after `room` bytes; text that fills its room needs no
  // terminator.
  std::string Text(std::size_t at, std::size_t room) const {
    const std::string_view text = AsText(From(at)).substr(0, room);
    return std::string(text.substr(0, text.find('\0')));
  }
};

struct SampleName {
  std::string folder, file;
};

struct Blocks {
  std::vector<Fields> zones, groups;
  std::vector<SampleName> samples;
};

Result<Blocks> SplitBlocks(ByteSpan file) {
  // Compared as letters, so it can be read before the byte order is known; the spelling, forwards
  // or backwards, is what tells that order.
  const std::string magic = Fields{file}.Text(kMagicAt, 4);
  const bool bigEndian = magic == "SOBT" || magic == "SOBJ";
  if (!bigEndian && magic != "TBOS" && magic != "JBOS") return Error{"This is not an EXS instrument."};
  // Decided once, from the first header, for the whole file. If the mark is set there, a stored
  // size of 0x8054 means 84 bytes; if not, the mask is 0 and a body of 32768 bytes or more keeps
  // that bit as part of its size.
  const int sizeMark = Fields{file, bigEndian}.Word(kSizeAt) & kSizeMark;
  Blocks blocks;
  for (ByteReader reader(file); reader.Has(kHeaderBytes);) {
    const Fields header = {reader.ReadBytes(kHeaderBytes), bigEndian};
    const Fields body = {reader.ReadBytes(header.Word(kSizeAt) & ~sizeMark), bigEndian};
    if (!reader.Ok()) return Error{"The EXS instrument is damaged or incomplete."};
    // Only the low four bits tell the kind, so 0x41 and 0x01 are both zones. Blocks of other kinds
    // are passed over.
    const int kind = header.Byte(3) & 0x0F;
    if (kind == kZoneBlock) blocks.zones.push_back(body);
    if (kind == kGroupBlock) blocks.groups.push_back(body);
    if (kind != kSampleBlock) continue;
    const std::string name = body.Text(kSampleFileAt, kPathBytes);
    // A block is added even if it has no file name in its body, with the header's name instead;
    // dropping one would shift the numbers by which zones find their samples.
    blocks.samples.push_back(
        {body.Text(kSampleFolderAt, kPathBytes), name.empty() ? header.Text(kNameAt, kNameBytes) : name});
  }
  if (blocks.zones.size() > kMostRegions) return Error{"The EXS instrument has too many zones."};
  return blocks;
}

void SetRanges(const Fields& own, const Fields& group, Zone& zone) {
  zone.lowKey = own.Byte(zone_at::kLowKey);
  zone.highKey = own.Byte(zone_at::kHighKey);
  // The zone's own velocities count only with this option set, and are then narrowed by the
  // group's. A zone of 20 to 100 in a group of 64 to 0 plays 64 to 100: a group top of 0 means no
  // limit, which is also what an empty group reads as.
  const bool limited = own.Byte(zone_at::kOptions) & kVelocityRangeOn;
  const int groupHigh = group.Byte(group_at::kHighVelocity);
  SetVelocityRange(zone, std::max(limited ? own.Byte(zone_at::kLowVelocity) : 0, group.Byte(group_at::kLowVelocity)),
                   std::min(limited ? own.Byte(zone_at::kHighVelocity) : 127, groupHigh > 0 ? groupHigh : 127));
  if (group.Byte(group_at::kReleaseTrigger) == 1) zone.trigger = kvnode::ZoneTrigger::Release;
}

void SetSound(const Fields& own, const Fields& group, Zone& zone) {
  const int options = own.Byte(zone_at::kOptions);
  zone.oneShot = options & kOneShot;
  zone.reverse = options & kReversed;
  if (options & kFixedPitch) zone.pitchKeyTrackCents = 0;
  zone.rootKey = own.Byte(zone_at::kRoot);
  // Coarse steps are semitones: coarse -1 with fine 20 gives -80 cents.
  zone.tuneCents = 100.0f * own.Signed(zone_at::kCoarseTune) + own.Signed(zone_at::kFineTune);
  zone.gain = kvnode::ZoneGainFromDb(own.Signed(zone_at::kVolume) + group.Signed(group_at::kVolume));
  zone.pan = (own.Signed(zone_at::kPan) + group.Signed(group_at::kPan)) / kFullPan;
  zone.sampleStart = own.Word(zone_at::kStart);
  // An end of 0 or less counts as not given and is stored as -1.
  zone.sampleEnd = own.Word(zone_at::kEnd) > 0 ? own.Word(zone_at::kEnd) : -1;
  zone.loopMode = 0;
  // The lowest bit turns the loop on; without it the mode stays at the 0 just set.
  if (own.Byte(zone_at::kLoopOptions) % 2 == 0) return;
  zone.loopStart = own.Word(zone_at::kLoopStart);
  zone.loopEnd = own.Word(zone_at::kLoopEnd);
  // Milliseconds to frames: 20 ms at 48000 Hz is 960. This needs the sample's rate, so the sample
  // must be assigned to the zone before.
  zone.loopCrossfadeFrames =
      static_cast<int>(std::clamp(own.Word(zone_at::kLoopCrossfadeMs), 0, 60000) * zone.sampleRate / 1000);
  // Empty tags keep the sample's own loop out of it: an end of 0 in the file becomes the sample's
  // last frame.
  EnableLoop(zone, {}, false);
}

/// Where each sample that a zone plays lies, looked for once for all its zones; nothing for those that none plays.
std::vector<std::optional<std::string>> LocateSamples(const Blocks& blocks, const InstrumentSources& sources) {
  SampleSearch search(sources.folder, sources.searchRoots);
  std::vector<std::optional<std::string>> located(blocks.samples.size());
  for (const Fields& zone : blocks.zones) {
    const std::size_t index = zone.Word(zone_at::kSample);
    // A negative number turns into a huge index here and fails the bounds check. After a cancel
    // the loop runs out without searching further.
    if (index >= located.size() || located[index] || sources.cancelled()) continue;
    located[index] = search.Locate(blocks.samples[index].folder, blocks.samples[index].file);
  }
  return located;
}

/// The files that the zones play, each once, however many sample blocks name it.
int CountSamples(const std::vector<std::optional<std::string>>& located) {
  // The views point into the strings of `located`, which must not change while the set is in use.
  std::set<std::string_view> files;
  for (const std::optional<std::string>& path : located)
    if (path) files.insert(*path);
  return static_cast<int>(files.size());
}

}  // namespace

Result<LoadedInstrument> ReadExs(ByteSpan file, const InstrumentSources& sources) {
  const Result<Blocks> blocks = SplitBlocks(file);
  if (!blocks) return blocks.GetError();
  const std::vector<std::optional<std::string>> located = LocateSamples(*blocks, sources);
  InstrumentBuilder builder(sources);
  builder.ExpectSamples(CountSamples(located));
  for (int region = 0; region < std::ssize(blocks->zones); ++region) {
    const Fields& own = blocks->zones[region];
    const std::size_t sampleIndex = own.Word(zone_at::kSample), groupIndex = own.Word(zone_at::kGroup);
    if (sampleIndex >= located.size() || !located[sampleIndex]) continue;
    Zone zone = {.name = *located[sampleIndex]};
    const LoadedSample* sample = builder.FindSample(zone.name);
    if (!sample) continue;
    // Has to precede `SetSound`, whose loop needs the zone's sample rate and frame count.
    sample->AssignTo(zone);
    // A group number out of range, negative ones included, gives empty fields that read as 0: no
    // added volume or pan, no velocity limit and no release trigger.
    const Fields group = groupIndex < blocks->groups.size() ? blocks->groups[groupIndex] : Fields();
    SetRanges(own, group, zone);
    SetSound(own, group, zone);
    builder.AddZone(std::move(zone), region);
  }
  return builder.Finish();
}
