/*
 * Shortens a line and prints it to the standard error with a line feed.
 */
#include "platform/debug_output.h"

#include <cstdio>

#include "base/text.h"

namespace platform {

void WriteDebugLine(std::string_view line) {
  constexpr std::size_t kLongestLine = 159;
  line = TruncateUtf8(line, kLongestLine);
  // The length goes along because a string_view need not end in a zero.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace platform
