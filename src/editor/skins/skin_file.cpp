/*
 * Turns the text of a skin file into a SkinFile and back. The format is a header line followed by
 * lines of key=value: the name, the theme and one line for each coloured role. A wrong header
 * refuses the whole text, while unknown keys and malformed colours are passed over and the rest
 * still loads.
 */
#include "editor/skins/skin_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"

namespace editor {
namespace {

constexpr std::string_view kHeader = "Ostralune skin";
constexpr std::string_view kWrittenHeader = "Ostralune skin 1";
constexpr size_t kHexDigits = 6;

// Cuts the first line off `text` and returns it without its line end, be it LF or CR LF; the last
// line needs none.
std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

/// Leading digits with an optional sign, as C reads them; 0 without digits.
int LeadingInteger(std::string_view value) {
  const std::string text(value);
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::optional<uint32_t> SixHexDigits(std::string_view value) {
  if (value.size() != kHexDigits) return std::nullopt;
  uint32_t rgb = 0;
  for (const char c : value) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Setting bit 0x20 turns a capital letter into a small one: 'F' becomes 'f' and gives 5 + 10 =
    // 15.
    rgb =
        rgb * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return rgb;
}

}  // namespace

std::optional<SkinFile> ReadSkinFile(std::string_view text) {
  // Only the beginning of the header is compared, so another number after it is accepted.
  if (!NextLine(text).starts_with(kHeader)) return std::nullopt;
  SkinFile skin;
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "name") {
      skin.name = TruncateUtf8(value, SkinFile::kMaxNameLength);
    } else if (key == "theme") {
      skin.theme = LeadingInteger(value);
    } else if (const auto role = FindSkinRole(key)) {
      if (const auto rgb = SixHexDigits(value)) skin.colors[*role] = *rgb;
    }
  }
  return skin;
}

std::string WriteSkinFile(const SkinFile& skin) {
  std::string text =
      std::string(kWrittenHeader) + "\nname=" + skin.name + "\ntheme=" + std::to_string(skin.theme) + "\n";
  for (const auto& [role, rgb] : skin.colors) {
    text += std::string(RoleInfo(role).key) + "=" + FormatHexColour(rgb) + "\n";
  }
  return text;
}

// Only the last dot counts: "skins/Night.v2.kvskin" gives "Night.v2".
std::string FileStem(std::string_view path) {
  if (const size_t slash = path.find_last_of("/\\"); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (const size_t dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace editor
