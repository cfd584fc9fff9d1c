#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "base/shared_service.h"
#include "model/params/param_values.h"
#include "model/sampler/sampler_content.h"
#include "model/sampler/sampler_readouts.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/saved_zones.h"

/// Knows where the sampler's zones came from, and so how to save and restore them. What is still loading, or could not
/// be found, is saved again as it was read: a drive that is unplugged costs a project nothing.
///
/// Any thread but the audio thread. Zones are edited in `SamplerContent` itself.
class SamplerStore {
 public:
  SamplerStore(const ParamValues& values, kvnode::SamplerContent& content, JobRunner& jobs)
      : values_(values), content_(content), jobs_(jobs) {}

  SamplerState Capture() const;
  /// Files follow in the background. A lone zone of the saved sample takes its root from the parameter.
  void Apply(SamplerState sampler);

  /// Replaces all zones with those of an instrument or audio file, in the background. A failure changes nothing.
  /// `landed`, when given, runs on the loading thread once the instrument is in place; never for a load that fails.
  void LoadInstrument(const std::string& path, int subInstrument = 0, std::function<void()> landed = {});
  /// The same for a sampler preset (.kvp). A preset none of whose zones can be loaded changes nothing.
  void LoadPreset(const std::string& path);
  /// Puts zones of an orchestral library into the sampler: in place of all others, or beside those of the library's
  /// other sections. Its sections are loaded again from the library when the sound is restored; the zones that the
  /// user had added to them come back with the first, as `RestoredUserZones` rebuilt them.
  void InstallOrchestral(const std::string& folder, int articulation, bool replace, kvnode::Instrument zones,
                         RebuiltInstrument userZones = {});
  /// The user's own zones of a restored orchestral sound, read from their files: none once the library was installed.
  RebuiltInstrument RestoredUserZones(const InstrumentLoadOptions& options) const;
  InstrumentChoice Instrument() const;
  /// Reads the instrument's file again, as a new load: after it was changed on disk. False when there is none.
  bool ReloadInstrument();
  /// Loads the instrument again, with its edits, if its samples should now stay on disk or come into memory. Call it
  /// only while no load is under way, since it would overtake that one. Voices that play from the disk go on from
  /// memory; while any sounds, the samples do not go to the disk, which could not take them over.
  void FollowStreaming(const kvnode::SamplerReadouts& voices);
  /// True once after the user's load of an instrument has been installed: the sampler should be heard.
  bool TakeLoadedRequest() { return loadedRequest_.exchange(false); }
  /// What the last loaded instrument file lacks, once; empty when nothing is new.
  std::string TakeLeftOutNotice();
  /// Says what a load that is otherwise done left out, as `TakeLeftOutNotice` will give it.
  void SetLeftOutNotice(std::string notice);

  /// Whether long samples should stay on disk.
  bool WantsStreaming() const;
  InstrumentLoadOptions OptionsFor(const JobRunner::Ticket& ticket) const;

  std::vector<SampleSlice> Slices() const;
  void SetSlices(std::vector<SampleSlice> slices);

  struct OwnSample {
    kvnode::SampleBlockRef sample;  ///< Null while the sampler plays files.
    double sampleRate = 44100;
    std::vector<SampleSlice> slices;  ///< Pieces of it.
  };
  /// The zones now play the user's own sample, made from what was loaded: the files are forgotten, and a saved sound
  /// holds the frames. The file it came from still names it: `origin`, or else the file loaded last.
  void AdoptSample(kvnode::SampleBlockRef sample, double sampleRate, std::vector<SampleSlice> slices,
                   std::string origin = {});
  OwnSample Own() const;
  /// Empties the keyboard and forgets the files, as `Apply` of nothing does; `keep`, when it holds a sample, stays as
  /// the user's own, named by `origin`. The zones go last: whoever finds the keyboard empty finds that sample there.
  void EmptyKeyboard(OwnSample keep, std::string origin);
  /// The instrument or audio file that was loaded last, or that the user's own sample was made from.
  std::string SourcePath() const;
  /// Its file name. A path as a sound saved it may have either separator, whatever the system.
  std::string SourceName() const;
  /// The instruments of the loaded file, when it holds several; empty otherwise.
  std::vector<std::string> SubInstruments() const;

 private:
  /// Starts a job that replaces the sampler's zones, overtaking any before it.
  void StartLoad(JobRunner::Work work);
  void Install(RebuiltInstrument rebuilt);
  void Adopt(kvnode::SampleBlockRef sample, double sampleRate, std::vector<SampleSlice> slices, std::string origin);
  void KeepMissingRegions(SamplerState& sampler) const;
  void AwaitOrchestra(const SamplerState& sampler);

  const ParamValues& values_;
  kvnode::SamplerContent& content_;
  JobRunner& jobs_;
  const std::shared_ptr<SampleCache> cache_ = SharedService<SampleCache>();

  mutable std::mutex mutex_;
  SamplerState restored_;  ///< Without the frames of its sample, which are in `sample_`.
  kvnode::SampleBlockRef sample_;
  std::vector<ZoneRecord> missingFileZones_;
  /// Of a restored orchestral sound, until its library is installed.
  std::vector<ZoneRecord> orchestralUserZones_;
  std::vector<ZoneSettingsRecord> orchestralUserSettings_;
  std::vector<ZoneRecord> missingRegions_;
  std::vector<ZoneSettingsRecord> missingRegionSettings_;
  std::vector<std::string> subInstruments_;  ///< Of `restored_.instrument.path`.
  /// While the zones have this edit generation, they are only a part of those in `restored_`.
  std::optional<int> incompleteAt_;
  bool loadedForStreaming_ = false;  ///< What the last load of the instrument was asked for.
  std::atomic<bool> loadedRequest_{false};
  std::string leftOutNotice_;  ///< Under the mutex.
};
