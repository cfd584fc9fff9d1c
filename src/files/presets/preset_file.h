#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "files/state/preset_meta.h"

/// The forms a preset file comes in. Ostralune writes only `Sealed`.
enum class PresetForm {
  Sealed,      ///< Metadata in the clear, the compressed state, and a checksum of both.
  Compressed,  ///< A compressed state alone.
  Legacy,      ///< The old container: a name and the state.
  Plain,       ///< A state chunk as hosts store it.
};

/// What a preset file holds.
struct PresetContents {
  PresetForm form = PresetForm::Plain;
  PresetMeta meta;
  Bytes chunk;  ///< A state chunk, still to be read.
};

/// The message for a preset file that cannot be used.
inline constexpr char kCorruptPresetMessage[] = "Unable to load: corrupted file.";
/// The message for one that ends before the blocks that its header declares, and for one that holds nothing.
inline constexpr char kCutShortPresetMessage[] = "Unable to load: the file is cut short.";
inline constexpr char kEmptyPresetMessage[] = "Unable to load: the file is empty.";

/// zlib's CRC-32, which seals preset and bank files.
std::uint32_t Checksum(ByteSpan bytes);

/// A state chunk and its metadata as a sealed preset file. Fails only when the chunk cannot be compressed.
Result<Bytes> SealPreset(ByteSpan chunk, const PresetMeta& meta);

/// The contents of a file of any of the forms. Damage that a form can show is an error; whether a chunk makes a
/// sound is for the state reader to say.
Result<PresetContents> OpenPreset(ByteSpan file);

/// Reads the file and opens it.
Result<PresetContents> ReadPresetFile(const std::string& path);

/// The metadata alone, from the first bytes of the file: what a list needs. Empty for the forms that have none; an
/// error when the file cannot be read or its header is damaged.
Result<PresetMeta> ReadPresetHeader(const std::string& path);
