/*
 * Turns remembered preset headers into tab-separated text and back. Escaping takes raw tabs and
 * line ends out of the fields, so the reader can cut the text into lines and fields first and
 * unescape each piece afterwards. Writer and reader walk the metadata texts in one shared order. A
 * first line that does not match gives an empty list, while a malformed later line costs only its
 * own preset.
 */
#include "files/presets/preset_index_file.h"

#include <charconv>

#include "base/text.h"

namespace {

constexpr std::string_view kFirstLine = "KVXINDEX1";
// Bounds what reading keeps of one field, counted after unescaping. The writer does not cut, so a
// longer text comes back shortened to 8192 bytes.
constexpr std::size_t kLongestField = 8192;
/// Path, size, time, readable and the seven texts of the metadata; further pairs follow.
constexpr std::size_t kFixedFields = 11;

template <class T>
bool ParseNumber(std::string_view text, T& value) {
  // `ptr` must reach the end of the text, so "12x" is refused: parsing stops at the x.
  return !text.empty() &&
         std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size();
}

// This order is the file format: the texts fill fields 4 to 10 of a line. If it changes while
// `kFirstLine` stays, older files load their texts into the wrong members.
std::array<std::string PresetMeta::*, 7> MetaTexts() {
  return {&PresetMeta::author,  &PresetMeta::category, &PresetMeta::tags,  &PresetMeta::desc,
          &PresetMeta::created, &PresetMeta::modified, &PresetMeta::engine};
}

}  // namespace

std::string EscapeIndexField(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\\': escaped += "\\\\"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string UnescapeIndexField(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size() && plain.size() < kLongestField; ++i) {
    // A backslash at the very end has no partner and is kept, which also keeps `++i` below within
    // the text.
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    const char next = text[++i];
    plain += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return plain;
}

Bytes WritePresetIndexFile(const std::string& folder, const std::vector<IndexedPreset>& presets) {
  std::string text = std::string(kFirstLine) + '\t' + EscapeIndexField(folder) + '\n';
  for (const IndexedPreset& preset : presets) {
    text += EscapeIndexField(preset.relativePath) + '\t' + std::to_string(preset.size) + '\t' +
            std::to_string(preset.modified) + '\t' + (preset.readable ? "1" : "0");
    for (const auto field : MetaTexts()) text += '\t' + EscapeIndexField(preset.meta.*field);
    for (const auto& [key, value] : preset.meta.further)
      text += '\t' + EscapeIndexField(key) + '\t' + EscapeIndexField(value);
    text += '\n';
  }
  return Bytes(text.begin(), text.end());
}

std::vector<IndexedPreset> ReadPresetIndexFile(ByteSpan file, const std::string& folder) {
  const std::vector<std::string_view> lines = SplitLines(AsText(file));
  std::vector<IndexedPreset> presets;
  // Compared in escaped form, just as the writer put it there.
  if (lines.empty() || lines.front() != std::string(kFirstLine) + '\t' + EscapeIndexField(folder)) return presets;
  for (std::size_t line = 1; line < lines.size(); ++line) {
    const std::vector<std::string_view> fields = Split(lines[line], '\t');
    // After the eleven fixed fields come whole pairs: 13 fields hold one pair, while 12 would
    // leave a key without its value.
    if (fields.size() < kFixedFields || (fields.size() - kFixedFields) % 2 != 0) continue;
    IndexedPreset preset;
    preset.relativePath = UnescapeIndexField(fields[0]);
    if (preset.relativePath.empty() || !ParseNumber(fields[1], preset.size) || !ParseNumber(fields[2], preset.modified))
      continue;
    preset.readable = fields[3] == "1";
    std::size_t field = 4;
    for (const auto text : MetaTexts()) preset.meta.*text = UnescapeIndexField(fields[field++]);
    for (; field < fields.size(); field += 2)
      preset.meta.further.emplace_back(UnescapeIndexField(fields[field]), UnescapeIndexField(fields[field + 1]));
    presets.push_back(std::move(preset));
  }
  return presets;
}
