#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/audio/chunk_list.h"

/// The generators that the sampler has a use for, by their numbers.
enum class Sf2Generator {
  StartOffset = 0,
  EndOffset,
  LoopStartOffset,
  LoopEndOffset,
  StartCoarseOffset,
  ModLfoToPitch,
  VibLfoToPitch,
  ModEnvToPitch,
  FilterCutoff,
  FilterQ,
  ModLfoToCutoff,
  ModEnvToCutoff,
  EndCoarseOffset,
  ModLfoToVolume,
  Pan = 17,
  ModLfoDelay = 21,
  ModLfoFrequency,
  VibLfoDelay,
  VibLfoFrequency,
  ModEnvDelay,       ///< Attack, hold, decay, sustain and release follow it.
  VolEnvDelay = 33,  ///< Likewise.
  Instrument = 41,
  KeyRange = 43,
  VelocityRange,
  LoopStartCoarseOffset,
  Attenuation = 48,
  LoopEndCoarseOffset = 50,
  CoarseTune,
  FineTune,
  SampleId,
  SampleModes,
  ScaleTuning = 56,
  ExclusiveClass,
  RootKey,
  Count = 61
};

/// The generators of one zone, those of its list's global zone included.
struct Sf2Zone {
  static constexpr int kCount = static_cast<int>(Sf2Generator::Count);

  std::array<std::int16_t, kCount> amounts{};
  std::bitset<kCount> given;

  int Get(Sf2Generator generator, int fallback = 0) const {
    const int index = static_cast<int>(generator);
    return given[index] ? amounts[index] : fallback;
  }
  /// For the generators that name an instrument or a sample.
  std::size_t Index(Sf2Generator generator) const { return static_cast<std::uint16_t>(Get(generator)); }
};

/// A preset or an instrument.
struct Sf2ZoneList {
  std::string name;
  int bank = 0, program = 0;
  std::vector<Sf2Zone> zones;
};

struct Sf2Sample {
  std::string name;
  std::int64_t start = 0, end = 0, loopStart = 0, loopEnd = 0;  ///< In frames of the sample data.
  double sampleRate = 0;
  int rootKey = 60, correctionCents = 0;
  bool inFile = true;  ///< False for one in a sound card's ROM, or compressed.
  bool compressed = false;
};

/// All of a SoundFont 2 file but its audio. Indices from one table into another are not checked.
struct Sf2Tables {
  std::vector<Sf2ZoneList> presets;  ///< By bank and program.
  std::vector<Sf2ZoneList> instruments;
  std::vector<Sf2Sample> samples;
  FileChunk sampleData;
};

Result<Sf2Tables> ReadSf2Tables(const ByteSource& file);
