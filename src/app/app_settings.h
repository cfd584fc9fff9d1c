#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app {

inline constexpr char kDefaultDevice[] = "Default Device";
inline constexpr char kMidiOff[] = "off";
/// The synthesizer is run in blocks of this size, and device buffers are multiples of it.
inline constexpr int kSubBlockFrames = 64;

/// A device or port. While the user's choice is missing another stands in, but the choice is what the file keeps.
struct DeviceChoice {
  std::string current;
  std::string preferred;  ///< Empty while the user has chosen none.

  void Choose(const std::string& name) { current = preferred = name; }
};

/// Device channels, from 1. Only the left one counts: the right one is always the next.
struct ChannelPair {
  int left = 1, right = 2;

  bool operator==(const ChannelPair&) const = default;
};

struct AppSettings {
  int driver = 0;  ///< The id of an `AudioDriverInfo`.
  DeviceChoice input{kDefaultDevice}, output{kDefaultDevice};
  ChannelPair inputChannels, outputChannels;
  int bufferFrames = 512;
  int sampleRate = 44100;

  DeviceChoice midiInput{kMidiOff}, midiOutput{kMidiOff};
  int midiInputChannel = 0;   ///< 1..16, or 0 for all.
  int midiOutputChannel = 0;  ///< Only stored and shown.
};

// Neither looks at the preferred names.
bool AudioSettingsEqual(const AppSettings& a, const AppSettings& b);
bool MidiSettingsEqual(const AppSettings& a, const AppSettings& b);

/// The next multiple of the sub-block size, and at least one sub-block.
int WholeSubBlocks(int frames);

/// Reads the text of settings.ini. Values that cannot be used, such as a driver that is not among `drivers`, are
/// mended.
AppSettings ParseSettings(std::string_view text, std::span<const int> drivers);
std::string FormatSettings(const AppSettings& settings);

}  // namespace app
