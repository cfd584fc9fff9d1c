#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"

/// What describes a preset.
struct PresetMeta {
  std::string author, category, tags, desc, created, modified, engine;
  /// Keys that this version does not know, with their values.
  std::vector<std::pair<std::string, std::string>> further;

  bool operator==(const PresetMeta&) const = default;
};

inline constexpr std::size_t kMaxPresetMetaBytes = 65536;

/// Empty values are left out, long ones are cut, and entries beyond the block's limits are dropped.
Bytes WritePresetMeta(const PresetMeta& meta);
/// Nothing unless the bytes are exactly one valid block: a damaged one gives no half-read description.
std::optional<PresetMeta> ReadPresetMeta(ByteSpan block);
