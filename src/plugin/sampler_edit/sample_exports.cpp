/*
 * Cuts what a zone plays out of its sample, writes it as a WAV or a wavetable, and can point an
 * oscillator or the noise generator at the result. PlayedAudio supplies the audio for the chops,
 * the WAVs and the wavetables alike, so all of them follow the zone's range in the same way. The
 * methods that hand a pad over write the file first, then ask for it to be loaded or look up its
 * library index, and change parameters last. A failure on the way returns early and leaves the
 * parameters as they were.
 */
#include "plugin/sampler_edit/sample_exports.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/settings/noise_settings.h"
#include "engine/voice/oscillator/osc_source.h"
#include "files/audio/wav_writer.h"
#include "files/library/preference_keys.h"
#include "files/library/user_data_folder.h"
#include "files/library/wavetable_library.h"
#include "files/wavetables/audio_conversion.h"
#include "model/params/param_families.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/sampler_edit/zone_audio.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

constexpr std::string_view kPadsFolder = "Pads";

// A start below 0 counts as 0, and an end of 0 or less stands for the end of the sample: -1 and -1
// on 1000 frames give 0 to 1000. Empty when the sample cannot be had or the range holds no frame.
std::optional<DecodedAudio> PlayedAudio(const kvnode::Zone& zone) {
  const std::optional<EditedSample> whole = WholeSampleOf(zone);
  if (!whole) return std::nullopt;
  const std::int64_t end = zone.sampleEnd > 0 ? zone.sampleEnd : whole->Frames();
  const EditedSample played = FramesOf(*whole, std::max(zone.sampleStart, 0), end);
  if (played.Frames() < 1) return std::nullopt;
  return DecodedAudio{played.left, played.right, played.sampleRate, {}};
}

// Any other number gives nothing, which makes WriteZoneSampleWav return false before it reads a
// sample.
std::optional<WavDepth> DepthOf(int bits) {
  switch (bits) {
    case 16: return WavDepth::Int16;
    case 24: return WavDepth::Int24;
    case 32: return WavDepth::Float32;
    default: return std::nullopt;
  }
}

// Asks for an explicit range of at least two frames: 100 to 102 passes, 100 to 101 does not, and
// neither does a zone whose start is negative.
bool IsSingleKeyPiece(const kvnode::Zone& zone) {
  return zone.lowKey == zone.highKey && zone.sampleStart >= 0 && zone.sampleEnd > zone.sampleStart + 1;
}

/// The source that reads the oscillator's sample, or its table, as `source` reads the other: whole, as grains or as
/// following grains. Each sample source is one above its table twin.
int SourceReading(int source, bool sample) {
  constexpr int kLast = static_cast<int>(kvnode::OscSource::FollowingSampleGrains);
  const auto kind = static_cast<kvnode::OscSource>(std::clamp(source, 0, kLast));
  // Moving by one keeps the way of reading: a table read as grains becomes the sample read as
  // grains, and back. A source that already reads the wanted kind is returned unchanged.
  if (kvnode::PlaysSample(kind) == sample) return source;
  return sample ? source + 1 : source - 1;
}

}  // namespace

// Only the last extension goes: "kit.v2.wav" gives "kit.v2".
std::string SampleExports::LoadedSourceStem() {
  const std::string name = parts_.sound.Sampler().SourceName();
  return name.empty() ? "" : platform::FromPath(platform::ToPath(name).stem());
}

int SampleExports::ExportChops(const std::string& folder) {
  if (folder.empty()) return 0;
  std::vector<kvnode::Zone> pieces;
  for (const kvnode::Zone& zone : parts_.engine.Inputs().sampler.Snapshot()->zones)
    if (IsSingleKeyPiece(zone)) pieces.push_back(zone);
  // Stable, so pieces that share a key are numbered in the order of their zones.
  std::ranges::stable_sort(pieces, {}, &kvnode::Zone::lowKey);
  const std::string source = LoadedSourceStem();
  const std::string stem = source.empty() ? "Chop" : SafeFileName(source);
  int written = 0;
  for (const kvnode::Zone& zone : pieces) {
    const std::optional<DecodedAudio> audio = PlayedAudio(zone);
    // Sixteen bytes hold the longest case: the underscore, ten digits, ".wav" and the terminator.
    char number[16];
    // The number follows the files written, not the pieces tried. When the second of three pieces
    // fails, the third becomes "_002" and the numbering has no gap.
    std::snprintf(number, sizeof number, "_%03d.wav", written + 1);
    if (!audio || !WriteWavFile(JoinPath(folder, stem + number), *audio, WavDepth::Int24)) continue;
    ++written;
  }
  return written;
}

bool SampleExports::WriteZoneSampleWav(int zone, const std::string& path, int bits) {
  const std::optional<WavDepth> depth = DepthOf(bits);
  // One snapshot serves both the bounds check and the read, so the index cannot go stale between
  // them.
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  if (!depth || path.empty() || zone < 0 || zone >= std::ssize(set->zones)) return false;
  const std::optional<DecodedAudio> audio = PlayedAudio(set->zones[zone]);
  return audio && WriteWavFile(path, *audio, *depth);
}

// The extension is added after SafeFileName has run, so it stays as written here. The same source
// and pad name lead to the same file name, so a repeated export meets its earlier file.
std::string SampleExports::PadFileName(const std::string& padName) {
  const std::string source = LoadedSourceStem();
  return SafeFileName(source.empty() ? padName : source + " - " + padName) + ".wav";
}

std::string SampleExports::GetPadExportFolder() { return ExportsFolder(kPadsFolder); }

std::string SampleExports::WritePadWav(int zone, const std::string& padName) {
  const std::string folder = GetPadExportFolder();
  if (folder.empty()) return "";
  const std::string path = JoinPath(folder, PadFileName(padName));
  return WriteZoneSampleWav(zone, path, kPadBits) ? path : "";
}

// At a full library the table is not written, as the library would not list it. A file that came into the folder
// since the last scan may still take the last index first: then the table written is taken away again.
Result<std::string> SampleExports::ExportPadWavetables(int zone, const std::string& padName) {
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  const std::string library = SharedService<Preferences>()->Get(preference::kWavetables);
  if (zone < 0 || zone >= std::ssize(set->zones) || library.empty()) return Error{};
  const std::string fileName = PadFileName(padName);
  // The key has the form in which the library finds its tables, the folder and the file name
  // joined by a forward slash whatever the platform's separator is.
  const std::string key = std::string(kPadsFolder) + '/' + fileName;
  const Error full{"The wavetable library is full: it holds " + LibraryLimitText() + "."};
  if (!parts_.wavetables.HasRoomFor(key)) return full;
  // Read and converted only once there is room, as both are wasted work at a full library.
  const std::optional<DecodedAudio> audio = PlayedAudio(set->zones[zone]);
  if (!audio) return Error{};
  const Result<WavetableFrames> frames = ConvertAudioToWavetable(*audio, WavetableConversion::Wavetable);
  const std::string folder = JoinPath(library, kPadsFolder);
  if (!frames || !EnsureFolder(folder)) return Error{};
  const std::string path = JoinPath(folder, fileName);
  // Has to be asked before the write, after which the file exists in any case. A table that was
  // there before is not removed below.
  const bool isNew = platform::IsMissing(path);
  if (!WriteWavetableWav(path, *frames)) return Error{};
  // The new file gets an index only through this scan; SendPadToOscillator looks it up by key
  // afterwards.
  parts_.wavetables.RebuildEntries();
  if (!parts_.wavetables.HasRoomFor(key)) {
    if (isNew && platform::RemoveFile(path)) parts_.wavetables.RebuildEntries();
    return full;
  }
  return path;
}

void SampleExports::PlayFrom(ParamId id, int value) {
  if (parts_.plugin.Params().GetInt(id) != value) parts_.plugin.EditParam(id, value, ParamSource::Delegate);
}

// The copy is what the noise generator plays from then on, as a file dropped on the mini sampler is.
bool SampleExports::SendPadToMiniSampler(int zone, const std::string& padName) {
  const std::string path = WritePadWav(zone, padName);
  if (path.empty()) return false;
  parts_.sound.Samples().LoadNoiseSample(path);
  // When the noise generator already plays its sample, this changes nothing and the load alone
  // brings the new sound.
  PlayFrom(kNoiseType, kvnode::kNoiseTypeSample);
  return true;
}

// The copy is what the oscillator plays from then on, its sample or its table read as it read the other.
Outcome SampleExports::SendPadToOscillator(int zone, int osc, bool asWavetable, const std::string& padName) {
  if (osc < 0 || osc >= static_cast<int>(kOscIds.wave.size())) return Error{};
  const ParamId source = kOscIds.source[static_cast<std::size_t>(osc)];
  if (!asWavetable) {
    const std::string path = WritePadWav(zone, padName);
    if (path.empty()) return Error{};
    parts_.sound.Samples().LoadOscSamples(osc, {path});
    PlayFrom(source, SourceReading(parts_.plugin.Params().GetInt(source), true));
    return {};
  }
  const Result<std::string> written = ExportPadWavetables(zone, padName);
  if (!written) return written.GetError();
  const std::string& path = *written;
  const std::string library = SharedService<Preferences>()->Get(preference::kWavetables);
  // Turns the written path back into its library key, "Pads/" and the file name.
  std::string key = platform::FromPath(platform::ToPath(path).lexically_relative(platform::ToPath(library)));
  // On Windows the relative path comes with backslashes, with which FindByKey would be given
  // another key than the export used.
  std::ranges::replace(key, '\\', '/');
  const int index = parts_.wavetables.FindByKey(key);
  if (index < 0) return Error{};
  // Sent even when the index is the same as before, unlike the choice of source below: a rewritten
  // table can keep its index while its content is new.
  parts_.plugin.EditParam(kOscIds.wave[osc], index, ParamSource::Delegate);
  PlayFrom(source, SourceReading(parts_.plugin.Params().GetInt(source), false));
  return {};
}
