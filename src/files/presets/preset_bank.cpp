/*
 * Packs named preset files into one checksummed bank and unpacks them again. The layout is a tag,
 * the bank's name, a count, then a name, a length and the file's bytes for each preset, with a
 * checksum at the end. Reading verifies the checksum before it parses a field, then opens each
 * preset in full, so a bank is returned whole or not at all. Writing checks only names, counts and
 * sizes, not whether a preset can be opened.
 */
#include "files/presets/preset_bank.h"

#include "files/presets/preset_file.h"
#include "files/state/saved_state.h"

namespace {

constexpr std::string_view kBankTag = "KVXBANK1";
constexpr std::size_t kLongestName = 255;
constexpr std::uint32_t kMostPresets = 4096;
constexpr std::uint32_t kLargestPreset = 512u << 20;
constexpr std::size_t kChecksumBytes = sizeof(std::uint32_t);

Error Corrupt() { return Error{kCorruptBankMessage}; }

bool IsUsableName(std::string_view name) { return !name.empty() && name.size() <= kLongestName; }

void WriteName(ByteWriter& out, std::string_view name) {
  // Sixteen bits are enough because callers have already held the name to 255 bytes.
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(name.size()));
  out.WriteText(name);
}

std::string ReadName(ByteReader& in) { return std::string(in.ReadText(in.Read<std::uint16_t>())); }

/// A sealed preset whose state the reader takes.
bool IsWholePreset(ByteSpan file) {
  const Result<PresetContents> contents = OpenPreset(file);
  return contents && contents->form == PresetForm::Sealed && ReadSavedState(contents->chunk);
}

}  // namespace

Result<Bytes> WriteBank(const PresetBank& bank) {
  if (!IsUsableName(bank.name)) return Error{"The bank needs a name of at most 255 bytes."};
  if (bank.presets.empty() || bank.presets.size() > kMostPresets) return Error{"A bank holds 1 to 4096 presets."};
  ByteWriter out;
  out.WriteText(kBankTag);
  WriteName(out, bank.name);
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(bank.presets.size()));
  for (const BankPreset& preset : bank.presets) {
    if (!IsUsableName(preset.name) || preset.file.empty() || preset.file.size() > kLargestPreset)
      return Error{"The preset \"" + preset.name + "\" cannot go into a bank."};
    WriteName(out, preset.name);
    out.Write<std::uint32_t>(static_cast<std::uint32_t>(preset.file.size()));
    out.WriteBytes(preset.file);
  }
  // Taken over all that is written so far, tag included, before the checksum itself is appended.
  out.Write<std::uint32_t>(Checksum(out.View()));
  return out.Take();
}

Result<PresetBank> ReadBank(ByteSpan file) {
  // The size test lets the two cuts below take four bytes off the end without reaching into the
  // tag.
  if (!AsText(file).starts_with(kBankTag) || file.size() < kBankTag.size() + kChecksumBytes) return Corrupt();
  const ByteSpan sealed = file.first(file.size() - kChecksumBytes);
  if (ByteReader(file.last(kChecksumBytes)).Read<std::uint32_t>() != Checksum(sealed)) return Corrupt();

  ByteReader in(sealed);
  in.Skip(kBankTag.size());
  PresetBank bank;
  bank.name = ReadName(in);
  const auto count = in.Read<std::uint32_t>();
  if (!in.Ok() || !IsUsableName(bank.name) || count == 0 || count > kMostPresets) return Corrupt();
  for (std::uint32_t i = 0; i < count; ++i) {
    BankPreset preset{.name = ReadName(in), .file = {}};
    // Only a view into the file; the bytes are copied once the preset has passed its checks.
    const ByteSpan bytes = in.ReadBytes(in.Read<std::uint32_t>());
    if (!in.Ok() || !IsUsableName(preset.name) || !IsWholePreset(bytes)) return Corrupt();
    preset.file.assign(bytes.begin(), bytes.end());
    bank.presets.push_back(std::move(preset));
  }
  // Bytes left after the last preset mean that the count and the content disagree.
  if (in.Remaining() != 0) return Corrupt();
  return bank;
}
