#pragma once

#include <functional>
#include <map>
#include <set>
#include <span>
#include <tuple>

#include "files/audio/sample_cache.h"
#include "model/sampler/instrument.h"

/// What the readers of instrument files need from outside.
struct InstrumentSources {
  /// Relative paths in the file count from here.
  std::string folder;
  std::function<Result<LoadedSample>(const std::string& path)> loadSample;
  /// Besides `folder`, the folders in which a sample that has moved may be looked for.
  std::vector<std::string> searchRoots;
  /// Asked between samples; true gives the load up.
  std::function<bool()> cancelled = [] { return false; };
  /// Told how many samples are read, of how many (0 while that is not known); may be empty.
  std::function<void(int done, int total)> progress;
};

/// A sample that is there but could not be read, and why.
struct UnreadableSample {
  std::string file;  ///< Its name, without the folder.
  std::string cause;
};

inline constexpr char kNoSampleLoaded[] = "None of the instrument's samples could be loaded.";

/// The file at `path` that a reader refused with `message`.
UnreadableSample UnreadableFrom(const std::string& path, const std::string& message);
/// The causes, each once, with the files they cost: "Ogg files are not read: a.ogg, b.ogg."
std::string DescribeUnreadable(std::span<const UnreadableSample> samples);
/// The samples that are not where a file says, by name, and the folders where they were looked for: "Missing samples:
/// a.wav, b.wav. Looked for in /old/Kit."
std::string DescribeMissing(std::span<const std::string> paths);

struct LoadedInstrument {
  kvnode::Instrument instrument;  ///< With at least one zone.
  /// Why samples were left out, one line for each.
  std::vector<std::string> warnings;
  /// Those of the samples that are there but in a form that is not read.
  std::vector<UnreadableSample> unreadable;
  /// The zones of those samples, with no sample: what a saved sound needs to keep them until the files are back.
  std::vector<kvnode::Zone> missingZones;
  /// Where samples were looked for and not found, each once.
  std::vector<std::string> missingFiles;
  /// The names of all the instruments in a file that holds several.
  std::vector<std::string> subInstruments;
  /// What the file asks for that the sampler cannot play, each once, as the file spells it.
  std::vector<std::string> ignoredOpcodes;
};

/// No reader takes more regions from one file.
inline constexpr int kMostRegions = 65536;

/// Collects the zones of one file. A sample that fails costs only its own zones.
class InstrumentBuilder {
 public:
  explicit InstrumentBuilder(const InstrumentSources& sources) : sources_(sources) {}

  kvnode::Instrument& Settings() { return result_.instrument; }
  /// Null when the load was cancelled. A sample that cannot be loaded is one without audio, whose zones are kept
  /// aside as missing. `stored` is the path as the file gives it.
  const LoadedSample* FindSample(const std::string& stored);
  /// How many samples the file names, before any is read: the total that the progress counts towards.
  void ExpectSamples(int total);
  /// A sample that the reader cut out of the file itself, as a SoundFont holds them: it counts as read.
  void CountOwnSample();
  /// `region` counts every region of the file, loaded or not, so that it names the same one on every machine. Each
  /// zone gets a round-robin group of its own: those that overlap sound together, and those of a sequence take turns
  /// by their places in it. A note's end takes turns by group alone: the release zones of one sequence share one, and
  /// where two zones take the same place each starts a layer of its own.
  void AddZone(kvnode::Zone zone, int region);
  /// Names, once, what the file asks for and the sampler leaves out.
  void NoteIgnored(const std::string& opcode);
  Result<LoadedInstrument> Finish();

 private:
  const InstrumentSources& sources_;
  LoadedInstrument result_;
  std::map<std::string, Result<LoadedSample>> samples_;
  void ReportProgress() const;

  const LoadedSample missing_;
  int expected_ = 0, ownSamples_ = 0;
  /// One group of release zones that take turns, and the places in the sequence that its zones take.
  struct ReleaseLayer {
    int group = 0;
    std::set<int> places;
  };
  /// The layers of each sequence of release zones, by the keys and velocities it plays and its length.
  std::map<std::tuple<int, int, float, float, int>, std::vector<ReleaseLayer>> releaseSequences_;
};

// Conversions that the formats share.

/// From MIDI velocities, both inclusive.
void SetVelocityRange(kvnode::Zone& zone, int low, int high);
/// A filter's peak in dB above its flat response as a zone's resonance.
float ResonanceFromDb(float peakDb);
/// Loops the zone between the points it has; for those it lacks, the sample's own or else its ends.
void EnableLoop(kvnode::Zone& zone, const SampleTags& tags, bool backAndForth);
