#include "app/command_line.h"

namespace app {

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--no-io") {
      line.noIo = true;
    } else if (arguments[i] == "--screenshot" && i + 1 < arguments.size()) {
      line.screenshotPath = arguments[++i];
    }
  }
  if (!line.screenshotPath.empty()) line.noIo = true;
  return line;
}

}  // namespace app
