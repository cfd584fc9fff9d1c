/*
 * Turns a preset's description into a tagged block of key and value texts, and back. Both ways go
 * through one table that ties a key to its member, so a field added there is written and read
 * alike. Keys outside the table travel in `further`, so a preset that is loaded and saved again
 * keeps them.
 */
#include "files/state/preset_meta.h"

#include "files/state/state_fields.h"

using namespace stored;

namespace {

constexpr std::string_view kTag = "KVMT";
constexpr u16 kVersion = 1;
constexpr std::size_t kMaxEntries = 64, kMaxKeyBytes = 32, kMaxValueBytes = 4096;

struct FixedKey {
  std::string_view key;
  std::string PresetMeta::*text;
};

constexpr FixedKey kFixedKeys[] = {
    {"author", &PresetMeta::author}, {"category", &PresetMeta::category}, {"tags", &PresetMeta::tags},
    {"desc", &PresetMeta::desc},     {"created", &PresetMeta::created},   {"modified", &PresetMeta::modified},
    {"engine", &PresetMeta::engine},
};

}  // namespace

Bytes WritePresetMeta(const PresetMeta& meta) {
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  for (const FixedKey& fixed : kFixedKeys) entries.emplace_back(fixed.key, meta.*fixed.text);
  entries.insert(entries.end(), meta.further.begin(), meta.further.end());

  ByteWriter out;
  out.WriteText(kTag);
  out.Write<u16>(kVersion);
  const std::size_t countAt = out.Size();
  u16 count = 0;
  out.Write<u16>(count);
  for (const auto& [key, value] : entries) {
    if (key.empty() || key.size() > kMaxKeyBytes || value.empty()) continue;
    ByteWriter entry;
    WriteText<u8>(entry, key);
    WriteText<u16>(entry, value, kMaxValueBytes);
    // The seven table entries come first and take less than 29 KB even at full length, so only
    // `further` can lose entries here. The first that does not fit ends the list, even if a
    // shorter one follows.
    if (count == kMaxEntries || out.Size() + entry.Size() > kMaxPresetMetaBytes) break;
    out.WriteBytes(entry.View());
    out.Patch<u16>(countAt, ++count);
  }
  return out.Take();
}

std::optional<PresetMeta> ReadPresetMeta(ByteSpan block) {
  ByteReader in(block);
  if (block.size() > kMaxPresetMetaBytes || !in.Accept(kTag) || in.Read<u16>() == 0) return std::nullopt;
  PresetMeta meta;
  for (int left = ReadCount<u16>(in, kMaxEntries); left > 0; --left) {
    const std::string key = ReadText<u8>(in, kMaxKeyBytes), value = ReadText<u16>(in, kMaxValueBytes);
    if (key.empty()) return std::nullopt;
    const auto* fixed = std::ranges::find(kFixedKeys, key, &FixedKey::key);
    if (fixed != std::end(kFixedKeys)) {
      meta.*fixed->text = value;
    } else {
      // A repeated key outside the table is kept twice, whereas a repeated table key overwrites
      // the earlier value.
      meta.further.emplace_back(key, value);
    }
  }
  if (!in.Ok() || in.Remaining() > 0) return std::nullopt;
  return meta;
}
