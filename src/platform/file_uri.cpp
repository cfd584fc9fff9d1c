/*
 * Turns an absolute path into a file address, and a list of addresses back into paths. The two
 * directions mirror each other: one escapes each byte outside a small plain set as % and two hex
 * digits, the other undoes that byte by byte.
 */
#include "platform/file_uri.h"

#include <charconv>
#include <optional>

#include "base/number_text.h"
#include "base/text.h"

namespace platform {
namespace {

// The range from '-' to '9' takes in '.' and '/' as well as the digits, so the slashes of a path
// stay as they are.
bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '-' && c <= '9') || c == '_' || c == '~';
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%') {
      const char* digits = text.data() + i + 1;
      // Both digits must be hex: "%41" yields 'A', while "%4G" stops after one digit and fails.
      if (i + 2 >= text.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2) return std::nullopt;
      i += 2;
    }
    if (byte == 0) return std::nullopt;
    result += static_cast<char>(byte);
  }
  return result;
}

}  // namespace

std::string FileUri(std::string_view path) {
  std::string uri = "file://";
  for (char c : path) uri += IsPlain(c) ? std::string(1, c) : Format("%%%02X", static_cast<unsigned char>(c));
  return uri;
}

std::vector<std::string> PathsFromUriList(std::string_view list) {
  constexpr std::string_view kScheme = "file:";
  std::vector<std::string> paths;
  for (std::string_view line : SplitLines(list)) {
    if (!StartsWithIgnoreCase(line, kScheme)) continue;
    line.remove_prefix(kScheme.size());
    // Some programs put the name of this machine before the path.
    if (line.starts_with("//")) line.remove_prefix(std::min(line.find('/', 2), line.size()));
    // What is left has to be an absolute path, so "file:a.wav" is dropped.
    if (auto path = Unescaped(line); path && path->starts_with('/')) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace platform
