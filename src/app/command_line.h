#pragma once

#include <span>
#include <string>

namespace app {

struct CommandLine {
  /// When set, the program saves a picture of its window there and ends.
  std::string screenshotPath;
  /// No audio or MIDI device is opened.
  bool noIo = false;
};

/// `arguments` are those after the program's name. Unknown ones are ignored.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

}  // namespace app
