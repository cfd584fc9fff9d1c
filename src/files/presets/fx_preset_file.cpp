/*
 * Writes an effects preset as lines of tab-separated text and reads it back. A line's tag says
 * what it holds: the effect order, one parameter, a lane of one of two arpeggiators, or a chunk of
 * further arpeggiator data in hex. Reading starts from a copy of the current preset and lets each
 * line overwrite its part, so what a file leaves out keeps its present value. Parameters outside
 * the scope are dropped both ways, while a line that cannot be understood refuses the whole file.
 */
#include "files/presets/fx_preset_file.h"

#include <algorithm>
#include <charconv>

#include "base/number_text.h"
#include "base/text.h"
#include "files/presets/arp_lane_text.h"
#include "files/state/arp_records.h"
#include "model/params/param_info.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"

namespace {

constexpr std::string_view kFirstLine = "KVFXP1", kOrderTag = "ORDER", kParamTag = "P", kLengthLane = "Length";
constexpr std::array<std::string_view, 2> kArpTags = {"A0", "A1"};

struct LaneName {
  ArpTextLane lane;
  std::string_view name;
};
// Writing follows this order, but reading finds a lane by name, so the lines may come in any
// order. The names are part of the format: a file with a name not listed here is refused.
constexpr LaneName kLanes[] = {
    {ArpTextLane::On, "On"},
    {ArpTextLane::Note, "Note"},
    {ArpTextLane::Velocity, "Velocity"},
    {ArpTextLane::Tie, "Tie"},
    {ArpTextLane::Ratchet, "Ratchet"},
    {ArpTextLane::Transpose, "Transpose"},
    {ArpTextLane::Gate, "Gate"},
    {ArpTextLane::Probability, "Probability"},
    {ArpTextLane::Chord, "Chord"},
    {ArpTextLane::Accent, "Accent"},
};

Error Damaged() { return Error{"Unable to load: corrupted file."}; }

// High digit first: the byte 175 becomes "AF", from 175 >> 4 = 10 and 175 & 15 = 15.
std::string Hex(ByteSpan bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

// Nothing for an odd number of digits or a character that is not hex. With "1G", `from_chars`
// stops after one character, and the comparison of the end pointer catches it.
std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, bytes[i], 16).ptr != text.data() + 2 * i + 2)
      return std::nullopt;
  return bytes;
}

// Defines just the topics that a preset covers; a row without a name belongs to none of them and
// is left out. Counting up keeps the result sorted, as the binary search in `InScope` requires.
std::vector<ParamId> BuildScope() {
  param_table::TableBuilder table;
  param_table::DefineDynamicsParams(table);
  param_table::DefineToneParams(table);
  param_table::DefineDriveParams(table);
  param_table::DefineMotionParams(table);
  param_table::DefineSpaceParams(table);
  param_table::DefineRackParams(table);
  param_table::DefineArpParams(table);
  const std::vector<ParamInfo> rows = std::move(table).Finish();
  std::vector<ParamId> scope;
  for (int index = 0; index < kNumParams; ++index)
    if (!rows[index].name.empty() && index != kMidiOut) scope.push_back(static_cast<ParamId>(index));
  return scope;
}

bool InScope(ParamId id) { return std::ranges::binary_search(FxPresetScope(), id); }

bool ReadArpLine(std::string_view rest, ArpPattern& pattern) {
  const std::size_t tab = rest.find('\t');
  if (tab == rest.npos) return false;
  const std::string_view lane = rest.substr(0, tab), values = rest.substr(tab + 1);
  if (lane == kLengthLane) {
    const std::optional<int> length = ParseInt(values);
    if (!length || *length < 1 || *length > ArpPattern::kMaxSteps) return false;
    pattern.SetLength(*length);
    return true;
  }
  const auto known = std::ranges::find(kLanes, lane, &LaneName::name);
  if (known == std::end(kLanes)) return false;
  ReadArpLaneText(values, known->lane, pattern);
  return true;
}

bool ReadLine(std::string_view line, FxPreset& preset) {
  const std::size_t tab = line.find('\t');
  const std::string_view tag = line.substr(0, tab), rest = tab == line.npos ? "" : line.substr(tab + 1);
  if (tag == kOrderTag) {
    std::vector<int> ids;
    for (const std::string_view id : Split(rest, ',')) {
      const std::optional<int> value = ParseInt(id);
      if (!value) return false;
      ids.push_back(*value);
    }
    preset.order = FxOrder::FromIds(ids);
    return true;
  }
  if (tag == kParamTag) {
    const std::size_t split = rest.find('\t');
    const std::optional<int> index = ParseInt(rest.substr(0, split));
    const std::optional<double> value = split == rest.npos ? std::nullopt : ParseDouble(rest.substr(split + 1));
    if (!index || !value) return false;
    // An index outside the table or the scope is skipped without an error, so the rest of the file
    // still loads.
    if (*index < 0 || *index >= kNumParams || !InScope(static_cast<ParamId>(*index))) return true;
    const auto id = static_cast<ParamId>(*index);
    // Takes out the value copied from the current preset or set by an earlier line, so this id
    // appears once and the last line wins.
    std::erase_if(preset.params, [&](const auto& param) { return param.first == id; });
    preset.params.emplace_back(id, *value);
    return true;
  }
  for (std::size_t arp = 0; arp < kArpTags.size(); ++arp)
    if (tag == kArpTags[arp]) return ReadArpLine(rest, preset.arps[arp].slots[0].pattern);
  for (const stored::ArpChunkCodec& codec : stored::ArpChunkCodecs()) {
    if (tag != codec.tag) continue;
    const std::optional<Bytes> payload = FromHex(rest);
    return payload && stored::ReadArpChunk(codec, *payload, preset.arps);
  }
  return false;
}

}  // namespace

const std::vector<ParamId>& FxPresetScope() {
  static const std::vector<ParamId> scope = BuildScope();
  return scope;
}

std::string WriteFxPreset(const FxPreset& preset) {
  std::string text = std::string(kFirstLine) + '\n' + std::string(kOrderTag) + '\t';
  const auto ids = preset.order.ToIds();
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i > 0 ? "," : "") + std::to_string(ids[i]);
  text += '\n';
  // Seventeen significant digits are enough to bring a double back exactly.
  for (const auto& [id, value] : preset.params)
    if (InScope(id)) text += Format("%s\t%d\t%.17g\n", kParamTag.data(), static_cast<int>(id), value);
  for (std::size_t arp = 0; arp < kArpTags.size(); ++arp) {
    const ArpPattern& pattern = preset.arps[arp].slots[0].pattern;
    const std::string tag(kArpTags[arp]);
    text += tag + '\t' + std::string(kLengthLane) + '\t' + std::to_string(pattern.Length()) + '\n';
    // No tab is added after the lane's name, because the lane text begins with one.
    for (const LaneName& lane : kLanes)
      text += tag + '\t' + std::string(lane.name) + WriteArpLaneText(pattern, lane.lane) + '\n';
  }
  for (const stored::ArpChunkCodec& codec : stored::ArpChunkCodecs())
    if (const Bytes payload = stored::BuildArpChunk(codec, preset.arps); !payload.empty())
      text += std::string(codec.tag) + '\t' + Hex(payload) + '\n';
  return text;
}

Result<FxPreset> ReadFxPreset(std::string_view file, const FxPreset& current) {
  const std::vector<std::string_view> lines = SplitLines(file);
  if (lines.empty() || lines.front() != kFirstLine) return Damaged();
  // Read into the result itself: the arpeggiator banks are large, and a move of them is a copy.
  Result<FxPreset> preset(std::in_place, current);
  for (std::size_t line = 1; line < lines.size(); ++line) {
    if (!lines[line].empty() && !ReadLine(lines[line], *preset)) {
      // Replaces the half-read preset, so that the caller gets the error and no part of the file.
      preset = Damaged();
      break;
    }
  }
  return preset;
}
