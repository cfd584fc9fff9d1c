#pragma once

#include <vector>

#include "base/bytes.h"

namespace platform {

/// The images of an icon file, as the words of a window's _NET_WM_ICON: for each image its width, its height and its
/// pixels as ARGB, row by row from the top. Only 32-bit images are taken; nothing for a file that is not an icon.
std::vector<unsigned long> NetWmIconWords(ByteSpan iconFile);

/// The product's icon, the picture that the Windows builds carry as their icon resources.
std::vector<unsigned long> ProductIconWords();

}  // namespace platform
