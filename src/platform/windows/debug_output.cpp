/*
 * Copies a shortened line so that it ends in a newline and the null that `OutputDebugStringA`
 * needs.
 */
#include "platform/debug_output.h"

#include <windows.h>

#include <string>

#include "base/text.h"

namespace platform {

void WriteDebugLine(std::string_view line) {
  constexpr std::size_t kLongestLine = 159;
  std::string text(TruncateUtf8(line, kLongestLine));
  text += '\n';
  OutputDebugStringA(text.c_str());
}

}  // namespace platform
