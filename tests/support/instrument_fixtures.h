#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Small binary instrument files, built byte by byte.
namespace test {

/// Little-endian 16-bit words as bytes.
std::string Words(std::initializer_list<std::uint16_t> words);
std::string Padded(std::string text, size_t size);
/// A RIFF chunk.
std::string Chunk(const std::string& id, const std::string& body);

/// A SoundFont 2 of two presets, "Second" (program 5) and "First" (program 0), over one 4-frame sample at 22050 Hz:
/// "First" plays keys 50..60 at root 57, "Second" two zones.
std::string SoundFont();
/// A SoundFont of one preset over one instrument, whose zones play the given sample headers in turn, one key each
/// from 60 up. Header i holds `headerFrames[i]` frames of its own, one after another in the file's audio.
std::string SoundFontPlaying(const std::vector<std::uint16_t>& headerFrames,
                             const std::vector<std::uint16_t>& zoneSamples);

}  // namespace test
