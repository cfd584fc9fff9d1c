#pragma once

#include <vector>

#include "base/bytes.h"

namespace app {

/// The images of an icon file, as the words of a window's _NET_WM_ICON: for each image its width, its height and its
/// pixels as ARGB, row by row from the top. Only 32-bit images are taken; nothing for a file that is not an icon.
std::vector<unsigned long> NetWmIconWords(ByteSpan iconFile);

/// The program's own icon, the same picture as its Windows build carries.
std::vector<unsigned long> ProgramIconWords();

}  // namespace app
