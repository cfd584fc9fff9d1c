#pragma once

#include <cstdint>

namespace editor {

/// The four pages of the full view, in the order of their tabs.
enum class PageKind : uint8_t { Voice, Sampler, Fx, Matrix };

inline constexpr int kPageCount = 4;
inline constexpr const char* kPageNames[kPageCount] = {"VOICE", "SAMPLER", "FX", "MATRIX"};

constexpr int PageIndex(PageKind page) { return static_cast<int>(page); }

}  // namespace editor
