#include "app/app_settings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "base/number_text.h"
#include "base/text.h"

namespace app {
namespace {

constexpr int kMinSampleRate = 8000, kMaxSampleRate = 768000;
/// Files may name this driver, which no system offers. Its successor serves in its place.
constexpr int kRetiredDriver = 1, kSuccessorDriver = 2;

/// Sections and keys are found in any letter case, and the first of two equal keys counts.
class IniFile {
 public:
  explicit IniFile(std::string_view text) {
    std::string section;
    for (std::string_view line : SplitLines(text)) {
      line = Trim(line);
      if (line.starts_with('[')) {
        section = ToLower(Trim(line.substr(1, line.find(']') - 1)));
      } else if (const size_t equals = line.find('='); equals != line.npos) {
        values_.try_emplace({section, ToLower(Trim(line.substr(0, equals)))}, Trim(line.substr(equals + 1)));
      }
    }
  }

  DeviceChoice Device(const char* section, const char* key, const char* missing) const {
    const auto found = values_.find({section, key});
    const std::string name = found != values_.end() ? found->second : missing;
    return {name, name};
  }

  int Number(const char* section, const char* key, int missing) const {
    const auto found = values_.find({section, key});
    return found != values_.end() ? LeadingInt(found->second).value_or(0) : missing;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

int UsableDriver(int stored, std::span<const int> drivers) {
  const int wanted = stored == kRetiredDriver ? kSuccessorDriver : stored;
  return std::ranges::count(drivers, wanted) > 0 ? wanted : 0;
}

std::string Line(const char* key, int value) { return Format("%s=%d\n", key, value); }

std::string Line(const char* key, const DeviceChoice& device) {
  const std::string& name = device.preferred.empty() ? device.current : device.preferred;
  // Devices name themselves, and a line break would let one write other keys.
  return std::string(key) + "=" + name.substr(0, name.find_first_of("\r\n")) + "\n";
}

}  // namespace

bool AudioSettingsEqual(const AppSettings& a, const AppSettings& b) {
  const auto audio = [](const AppSettings& s) {
    return std::tie(s.driver, s.input.current, s.output.current, s.sampleRate, s.bufferFrames, s.inputChannels,
                    s.outputChannels);
  };
  return audio(a) == audio(b);
}

bool MidiSettingsEqual(const AppSettings& a, const AppSettings& b) {
  const auto midi = [](const AppSettings& s) {
    return std::tie(s.midiInput.current, s.midiOutput.current, s.midiInputChannel, s.midiOutputChannel);
  };
  return midi(a) == midi(b);
}

int WholeSubBlocks(int frames) {
  if (frames <= 0 || frames > std::numeric_limits<int>::max() - kSubBlockFrames) return kSubBlockFrames;
  return (frames + kSubBlockFrames - 1) / kSubBlockFrames * kSubBlockFrames;
}

AppSettings ParseSettings(std::string_view text, std::span<const int> drivers) {
  const IniFile file(text);
  const AppSettings defaults;
  const int sampleRate = file.Number("audio", "sr", defaults.sampleRate);
  return {.driver = UsableDriver(file.Number("audio", "driver", defaults.driver), drivers),
          .input = file.Device("audio", "indev", "Built-in Input"),
          .output = file.Device("audio", "outdev", "Built-in Output"),
          .inputChannels = {file.Number("audio", "in1", 1), file.Number("audio", "in2", 2)},
          .outputChannels = {file.Number("audio", "out1", 1), file.Number("audio", "out2", 2)},
          .bufferFrames = WholeSubBlocks(file.Number("audio", "buffer", defaults.bufferFrames)),
          .sampleRate = sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate ? sampleRate : defaults.sampleRate,
          .midiInput = file.Device("midi", "indev", "no input"),
          .midiOutput = file.Device("midi", "outdev", "no output"),
          .midiInputChannel = file.Number("midi", "inchan", 0),
          .midiOutputChannel = file.Number("midi", "outchan", 0)};
}

std::string FormatSettings(const AppSettings& s) {
  std::string text = "[audio]\n" + Line("driver", s.driver) + Line("indev", s.input) + Line("outdev", s.output);
  text += Line("in1", s.inputChannels.left) + Line("in2", s.inputChannels.right);
  text += Line("out1", s.outputChannels.left) + Line("out2", s.outputChannels.right);
  text += Line("buffer", s.bufferFrames) + Line("sr", s.sampleRate);
  text += "[midi]\n" + Line("indev", s.midiInput) + Line("outdev", s.midiOutput);
  return text + Line("inchan", s.midiInputChannel) + Line("outchan", s.midiOutputChannel);
}

}  // namespace app
