#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/theme/skin_roles.h"

namespace editor {

/// A skin as it is exchanged: a small text file, "Name.kvskin" in the Skins folder of the user's data.
struct SkinFile {
  /// Bytes of a name read from a file; a letter that would end past them is left out whole.
  static constexpr size_t kMaxNameLength = 64;

  std::string name;
  int theme = -1;  ///< -1 when the file names none.
  SkinColorMap colors;

  bool operator==(const SkinFile&) const = default;
};

inline constexpr std::string_view kSkinExtension = ".kvskin";

/// None unless the first line begins with the header. After it, "name=" and "theme=" may stand anywhere, and each
/// colour role has its key and six hexadecimal digits; what else there is is passed over. A later line of a key
/// replaces an earlier one. CR at a line's end is ignored.
std::optional<SkinFile> ReadSkinFile(std::string_view text);
/// The header, the name, the theme, then the roles that the skin sets in role order, each line ending in LF.
std::string WriteSkinFile(const SkinFile& skin);

/// The name of the file without its folder and its last extension.
std::string FileStem(std::string_view path);

}  // namespace editor
