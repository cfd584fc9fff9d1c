#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "files/state/preset_meta.h"

/// A preset's header as preset_index.dat remembers it, with the size and time that tell whether it is still true.
struct IndexedPreset {
  std::string relativePath;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool readable = true;
  PresetMeta meta;

  bool operator==(const IndexedPreset&) const = default;
};

/// One line a preset, its fields separated by tabs, after a line that names the presets folder.
Bytes WritePresetIndexFile(const std::string& folder, const std::vector<IndexedPreset>& presets);
/// Nothing when the file is of another folder. Lines that cannot be read are passed over: the scan reads those
/// files again.
std::vector<IndexedPreset> ReadPresetIndexFile(ByteSpan file, const std::string& folder);

/// Tab, line feed, carriage return and backslash as "\t", "\n", "\r" and "\\".
std::string EscapeIndexField(std::string_view text);
/// The reverse; a backslash before any other sign stands for that sign, and one at the end for itself.
std::string UnescapeIndexField(std::string_view text);
