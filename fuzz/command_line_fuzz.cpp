/*
 * Splits the input into a list of arguments and hands it to the command line parser, whose result
 * is dropped.
 */
#include <vector>

#include "app/command_line.h"
#include "fuzz_input.h"

// The standalone program's arguments, separated by zero bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  std::string_view rest = fuzz::Text(data, size);
  for (std::size_t end; (end = rest.find('\0')) != rest.npos; rest.remove_prefix(end + 1))
    arguments.emplace_back(rest.substr(0, end));
  // What follows the last zero byte counts too, so empty input gives one empty argument.
  arguments.emplace_back(rest);
  (void)app::ParseCommandLine(arguments);
  return 0;
}
