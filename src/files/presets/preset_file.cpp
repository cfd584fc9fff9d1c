/*
 * Builds sealed preset files and opens preset files of four forms, told apart by their first
 * bytes. Sealing compresses the state, puts the metadata in front of it and appends a CRC over
 * both; opening undoes this in reverse, checking the CRC before it trusts a length. The full path
 * loads and unpacks everything, while the header path reads only the tag and the metadata block.
 * Damage is reported with a different message from a file that simply ends too early.
 */
#include "files/presets/preset_file.h"

#include <zlib.h>

#include "files/state/packed_state.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kSealTag = "KVXE1", kCompressedTag = "KVZ1", kLegacyTag = "KVPR";
constexpr std::size_t kSealHeaderBytes = kSealTag.size() + sizeof(std::uint32_t);
constexpr std::size_t kChecksumBytes = sizeof(std::uint32_t);
constexpr std::size_t kShortestMeta = 8;
constexpr std::uint32_t kLargestChunk = 512u << 20;
/// A file larger than the largest chunk and its header cannot be one of ours.
constexpr std::uint64_t kLargestFile = std::uint64_t{kLargestChunk} + (1 << 20);

/// The compressed state's tag and its uint64 length.
constexpr std::size_t kPackedHeaderBytes = kCompressedTag.size() + sizeof(std::uint64_t);

Error Corrupt() { return Error{kCorruptPresetMessage}; }

/// Whether the file ends before the metadata that it declares, and the compressed state's header behind it, are whole.
bool IsCutShortSeal(ByteSpan file) {
  ByteReader in(file);
  in.Skip(kSealTag.size());
  const std::uint64_t metaBytes = in.Read<std::uint32_t>();
  if (!in.Ok()) return true;
  // With 100 bytes of metadata the file needs 9 + 100 + 12 + 4 = 125 bytes. A metadata length
  // above the limit is not called cut short here, so that the caller reports it as corrupt.
  return metaBytes <= kMaxPresetMetaBytes &&
         file.size() < kSealHeaderBytes + metaBytes + kPackedHeaderBytes + kChecksumBytes;
}

Result<PresetContents> OpenSealed(ByteSpan file) {
  // Comes before the checksum, which would fail on a shortened file too and hide the more exact
  // message. A cut later in the compressed state is still reported as corrupt.
  if (IsCutShortSeal(file)) return Error{kCutShortPresetMessage};
  // Still needed after the test above, which lets a tiny file through when its metadata length is
  // over the limit.
  if (file.size() < kSealHeaderBytes + kShortestMeta + kChecksumBytes) return Corrupt();
  const ByteSpan sealed = file.first(file.size() - kChecksumBytes);
  ByteReader checksum(file.last(kChecksumBytes));
  if (checksum.Read<std::uint32_t>() != Checksum(sealed)) return Corrupt();
  ByteReader in(sealed);
  in.Skip(kSealTag.size());
  const auto metaBytes = in.Read<std::uint32_t>();
  if (metaBytes < kShortestMeta || metaBytes > kMaxPresetMetaBytes || !in.Has(metaBytes)) return Corrupt();
  std::optional<PresetMeta> meta = ReadPresetMeta(in.ReadBytes(metaBytes));
  // Whatever follows the metadata is the compressed state, with its own tag in front, just as in a
  // file of the compressed form.
  std::optional<Bytes> chunk = UnpackState(in.Rest());
  if (!meta || !chunk) return Corrupt();
  return PresetContents{PresetForm::Sealed, std::move(*meta), std::move(*chunk)};
}

Result<PresetContents> OpenLegacy(ByteSpan file) {
  ByteReader in(file);
  in.Skip(kLegacyTag.size());
  in.Read<std::uint32_t>();  // Any version.
  // The name is passed over, so a legacy preset comes back with empty metadata.
  in.Skip(in.Read<std::uint32_t>());
  const auto chunkBytes = in.Read<std::uint32_t>();
  // A plausible length that runs past the end means a cut file; a length of zero or over the limit
  // means a damaged one, which the next test reports.
  if (!in.Ok() || (chunkBytes > 0 && chunkBytes <= kLargestChunk && !in.Has(chunkBytes)))
    return Error{kCutShortPresetMessage};
  if (chunkBytes == 0 || chunkBytes > kLargestChunk) return Corrupt();
  const ByteSpan chunk = in.ReadBytes(chunkBytes);
  return PresetContents{PresetForm::Legacy, {}, Bytes(chunk.begin(), chunk.end())};
}

}  // namespace

std::uint32_t Checksum(ByteSpan bytes) {
  uLong crc = crc32(0, nullptr, 0);
  // zlib takes lengths as 32 bits.
  while (!bytes.empty()) {
    // Feeding the running CRC back in gives the same result as one pass: 2.5 GiB goes through as
    // 1, 1 and 0.5 GiB.
    const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(piece));
    bytes = bytes.subspan(piece);
  }
  return static_cast<std::uint32_t>(crc);
}

Result<Bytes> SealPreset(ByteSpan chunk, const PresetMeta& meta) {
  std::optional<Bytes> packed = PackState(chunk);
  if (!packed) return Error{"The sound could not be compressed."};
  const Bytes metaBlock = WritePresetMeta(meta);
  ByteWriter out;
  out.WriteText(kSealTag);
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(metaBlock.size()));
  out.WriteBytes(metaBlock);
  out.WriteBytes(*packed);
  Bytes file = out.Take();
  // Computed before the tail exists, since the reader checks all bytes but the last four.
  const std::uint32_t crc = Checksum(file);
  ByteWriter tail;
  tail.Write<std::uint32_t>(crc);
  const Bytes crcBytes = tail.Take();
  file.insert(file.end(), crcBytes.begin(), crcBytes.end());
  return file;
}

Result<PresetContents> OpenPreset(ByteSpan file) {
  if (file.empty()) return Error{kEmptyPresetMessage};
  const std::string_view text = AsText(file);
  if (text.starts_with(kSealTag)) return OpenSealed(file);
  if (text.starts_with(kLegacyTag)) return OpenLegacy(file);
  if (text.starts_with(kCompressedTag)) {
    std::optional<Bytes> chunk = UnpackState(file);
    if (!chunk) return Corrupt();
    return PresetContents{PresetForm::Compressed, {}, std::move(*chunk)};
  }
  if (file.empty() || file.size() > kLargestChunk) return Corrupt();
  // With no known tag there is nothing to check here but the size, so the bytes are passed on as
  // they are.
  return PresetContents{PresetForm::Plain, {}, Bytes(file.begin(), file.end())};
}

Result<PresetContents> ReadPresetFile(const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path, kLargestFile);
  if (!file) return file.GetError();
  return OpenPreset(*file);
}

Result<PresetMeta> ReadPresetHeader(const std::string& path) {
  Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (!file) return file.GetError();
  std::array<std::uint8_t, kSealHeaderBytes> header{};
  const std::size_t got = file->ReadAt(0, header);
  const std::string_view start = AsText(header).substr(0, std::min(got, kSealTag.size()));
  // A short file is damaged only if it could be the beginning of a sealed one: three bytes "KVX"
  // are an error, while three other bytes count as a form without metadata.
  if (got == 0 || (got < header.size() && kSealTag.starts_with(start))) return Corrupt();
  if (!start.starts_with(kSealTag)) return PresetMeta();
  ByteReader in(header);
  in.Skip(kSealTag.size());
  const auto metaBytes = in.Read<std::uint32_t>();
  if (metaBytes < kShortestMeta || metaBytes > kMaxPresetMetaBytes) return Corrupt();
  Bytes block(metaBytes);
  // The checksum covers the whole file and is not checked here, so a preset with a damaged state
  // can still give its metadata.
  if (file->ReadAt(header.size(), block) != block.size()) return Corrupt();
  std::optional<PresetMeta> meta = ReadPresetMeta(block);
  if (!meta) return Corrupt();
  return std::move(*meta);
}
