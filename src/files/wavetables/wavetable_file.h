#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/audio/audio_file.h"
#include "files/audio/byte_source.h"

/// One to 256 frames of 2048 finite samples, back to back.
using WavetableFrames = std::vector<float>;

/// Tables are read from files of at most 64 MiB; a larger one is refused before any of it is read.
inline constexpr std::string_view kTableFileTooLarge =
    "The file is larger than 64 MiB, the most that a wavetable is made from.";
/// Whether a file of this many bytes may be made a table: an empty one and one above 64 MiB are refused by their size,
/// so that a chooser or a drop can say so before anything is read or the user is asked how to take it.
Outcome CheckTableFileSize(std::uint64_t bytes);

/// Reads a .wt file or a WAV file, told apart by their contents. A WAV file without a frame size holds frames of 2048
/// samples, or a single cycle when it is too short for two.
Result<WavetableFrames> DecodeWavetable(const ByteSource& file);
Result<WavetableFrames> ReadWavetableFile(const std::string& path);

/// The audio of a file that a table is made from. Refused, with the cause, when the file is larger than 64 MiB, when
/// its header declares a sample rate that cannot be right, or when any of its samples is not finite.
Result<DecodedAudio> DecodeTableAudio(const ByteSource& file);
Result<DecodedAudio> ReadTableAudioFile(const std::string& path);

/// Makes a table of the whole cycles in `samples`: cycles of another length keep their harmonics, and of more than 256
/// an evenly spread choice is taken.
Result<WavetableFrames> CutIntoFrames(std::span<const float> samples, std::int64_t cycleLength);

/// Reads the headers only.
bool IsTaggedWavetableWav(const std::string& path);
/// Whether a dropped file is meant as a wavetable rather than as a sample.
bool IsWavetableFile(const std::string& path);

/// A mono 32-bit float WAV file, tagged with its frame size. Fails unless `frames` holds whole frames.
Outcome WriteWavetableWav(const std::string& path, std::span<const float> frames);
