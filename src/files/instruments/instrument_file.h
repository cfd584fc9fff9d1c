#pragma once

#include "files/instruments/instrument_builder.h"

struct InstrumentLoadOptions {
  int subInstrument = 0;  ///< Of a SoundFont.
  std::function<bool()> cancelled = [] { return false; };
  /// Leaves the long WAV files of an SFZ, DecentSampler or EXS instrument on disk.
  bool streamFromDisk = false;
  /// The user's own folders, in which samples that are not where an instrument says may be looked for.
  std::vector<std::string> searchRoots;
  /// Told how many samples are read, of how many (0 while that is not known), as a load goes on.
  std::function<void(int done, int total)> progress;
};

/// Whether the path is that of an SFZ, SoundFont (compressed ones only to be refused), DecentSampler or EXS file.
bool HasInstrumentExtension(std::string_view path);

/// Reads such a file, or makes any audio file into one zone over the whole keyboard. Touches nothing but the cache, so
/// it may run on any thread while the sampler plays on.
Result<LoadedInstrument> LoadInstrumentFile(const std::string& path, SampleCache& cache,
                                            const InstrumentLoadOptions& options = {});

/// One line for the user on what a loaded instrument lacks: the samples that were not found, and what it asks for
/// that the sampler cannot play. Empty when it lacks nothing.
std::string LeftOutNotice(const LoadedInstrument& loaded);
