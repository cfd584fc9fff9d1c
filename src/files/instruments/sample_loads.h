#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>

#include "files/audio/sample_cache.h"

/// What loads one sample: any thread but the audio thread, several at once.
using SampleLoader = std::function<Result<LoadedSample>(const std::string& path)>;

/// Loads the samples at `paths` on several threads of lower priority than audio, so that reading and decoding keep
/// every free core busy rather than one. The calling thread waits, and tells `progress` (which may be empty) how many
/// are loaded, of how many; once `cancelled` answers true no further load starts. What a load throws is thrown here
/// after the others end. Each path that was loaded has its result.
std::map<std::string, Result<LoadedSample>> LoadSamplesAtOnce(std::span<const std::string> paths,
                                                              const SampleLoader& load,
                                                              const std::function<bool()>& cancelled,
                                                              const std::function<void(int done, int total)>& progress);
