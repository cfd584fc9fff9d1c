#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Audio that travels inside a saved sound.
struct StoredSample {
  std::string path;                ///< Where it came from.
  std::vector<float> left, right;  ///< Stereo only when both have the same length.
  double sampleRate = 0;
};

/// What is saved of a zone. Each of the three lists stores a part of the fields; none is checked.
struct ZoneRecord {
  std::string name;
  int rootKey = 60, lowKey = 0, highKey = 127;
  bool noExtend = false;
  bool hasVelocities = true;  ///< Early instrument zones lack these and the group.
  float velLow = 0, velHigh = 1;
  int group = 0;
  float gain = 1, pan = 0, tuneCents = 0;
  int sampleStart = -1, sampleEnd = -1, loopStart = -1, loopEnd = -1, loopMode = 0;
  int regionIndex = -1;
};

/// The envelope, filter and choke group that the user gave one zone. -1 is "not set".
struct ZoneSettingsRecord {
  enum class FoundBy : std::uint8_t { PlaceAmongUnnamed, Name, Region };

  FoundBy kind = FoundBy::PlaceAmongUnnamed;
  int index = -1;
  int rootKey = 60, lowKey = 0, highKey = 127;
  std::string name;
  float attackMs = -1, decayMs = -1, sustain = -1, releaseMs = -1;
  bool reverse = false, oneShot = false;
  int filterType = -1;
  float cutoffHz = -1, resonance = -1;
  int chokeGroup = 0, offBy = 0;
};

struct SampleSlice {
  int start = 0, end = 0;  ///< Frames.
};

/// Which instrument file or library the sampler plays.
struct InstrumentChoice {
  std::string path;
  std::string libraryFolder;  ///< Empty when a single file was loaded.
  int libraryIndex = -1;      ///< Among the instruments of that file.
  bool orchestral = false;
  int orchestralSelection = -1;
};

struct SamplerState {
  StoredSample sample;
  std::vector<SampleSlice> slices;
  InstrumentChoice instrument;
  std::vector<ZoneRecord> fileZones;    ///< Each plays the audio file that it names.
  std::vector<ZoneRecord> sampleZones;  ///< They play `sample`, or pieces of it.
  /// The zones of the instrument file as the user left them. While `instrumentZonesRule`, no others are wanted of it.
  std::vector<ZoneRecord> instrumentZones;
  bool instrumentZonesRule = false;
  std::vector<ZoneSettingsRecord> zoneSettings;
  std::uint32_t soloSections = 0, mutedSections = 0;
};
