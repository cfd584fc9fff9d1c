#pragma once

#include <map>
#include <mutex>

#include "files/audio/audio_file.h"
#include "model/sampler/zone.h"

/// An audio file, ready for a zone.
struct LoadedSample {
  kvnode::SampleBlockRef block;
  kvnode::StreamedSampleRef stream;  ///< Null unless it stays on disk.
  double sampleRate = 44100;
  SampleTags tags;

  /// Gives a zone this sample to play.
  void AssignTo(kvnode::Zone& zone) const;
};

/// Decodes each file once for as long as any zone of any instance plays it and the file stays the same. Shared through
/// `SharedService`; any thread but the audio thread.
class SampleCache {
 public:
  Result<LoadedSample> Load(const std::string& path);

 private:
  struct Entry {
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified;
    std::weak_ptr<const kvnode::SampleBlock> block;
    double sampleRate = 0;
    SampleTags tags;
  };

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};
