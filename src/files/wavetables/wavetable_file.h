#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/audio/byte_source.h"

/// One to 256 frames of 2048 finite samples, back to back.
using WavetableFrames = std::vector<float>;

/// Reads a .wt file or a WAV file, told apart by their contents. A WAV file without a frame size holds frames of 2048
/// samples, or a single cycle when it is too short for two.
Result<WavetableFrames> DecodeWavetable(const ByteSource& file);
Result<WavetableFrames> ReadWavetableFile(const std::string& path);

/// Makes a table of the whole cycles in `samples`: cycles of another length keep their harmonics, and of more than 256
/// an evenly spread choice is taken.
Result<WavetableFrames> CutIntoFrames(std::span<const float> samples, std::int64_t cycleLength);

/// Reads the headers only.
bool IsTaggedWavetableWav(const std::string& path);
/// Whether a dropped file is meant as a wavetable rather than as a sample.
bool IsWavetableFile(const std::string& path);

/// A mono 32-bit float WAV file, tagged with its frame size. Fails unless `frames` holds whole frames.
Outcome WriteWavetableWav(const std::string& path, std::span<const float> frames);
