/*
 * Decodes a file held in memory with libsndfile, which reads it through a set of callbacks as if
 * it were on disk. Each block of float frames goes straight to the receiver until the sound ends
 * or the receiver declines.
 */
#include "platform/compressed_audio.h"

#include <sndfile.h>

#include <cstdio>
#include <memory>

namespace platform {
namespace {

constexpr int kFramesPerRead = 8192;

struct MemoryFile {
  ByteSpan bytes;
  sf_count_t position = 0;

  static MemoryFile& Of(void* self) { return *static_cast<MemoryFile*>(self); }
  static sf_count_t Length(void* self) { return Of(self).bytes.size(); }
  static sf_count_t Tell(void* self) { return Of(self).position; }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    const sf_count_t origin = whence == SEEK_CUR ? Tell(self) : whence == SEEK_END ? Length(self) : 0;
    // Keeps the position within 0..Length, on which `Read` relies. With 1000 bytes, -128 from the
    // end gives 872, and +50 from the end stays at 1000.
    return Of(self).position = origin + std::clamp(offset, -origin, Length(self) - origin);
  }
  static sf_count_t Read(void* target, sf_count_t count, void* self) {
    count = std::clamp<sf_count_t>(count, 0, Length(self) - Tell(self));
    std::copy_n(Of(self).bytes.begin() + Tell(self), count, static_cast<std::uint8_t*>(target));
    Of(self).position += count;
    return count;
  }
};

}  // namespace

Outcome DecodeCompressedAudio(ByteSpan file, const AudioReceiver& receive) {
  // Declared before `sound`, so that it outlives the decoder that points at it.
  MemoryFile memory = {file};
  SF_VIRTUAL_IO access = {MemoryFile::Length, MemoryFile::Seek, MemoryFile::Read, nullptr, MemoryFile::Tell};
  SF_INFO info = {};
  const std::unique_ptr<SNDFILE, decltype(&sf_close)> sound(sf_open_virtual(&access, SFM_READ, &info, &memory),
                                                            sf_close);
  if (!sound || info.channels < 1) return Error{"The FLAC or MP3 file is damaged."};
  std::vector<float> samples(kFramesPerRead * info.channels);
  for (sf_count_t frames; (frames = sf_readf_float(sound.get(), samples.data(), kFramesPerRead)) > 0;) {
    // The buffer is used again for the next block, so a receiver has to copy what it keeps.
    // Stopping early still counts as success.
    if (!receive(std::span(samples).first(frames * info.channels), info.channels, info.samplerate)) break;
  }
  return {};
}

}  // namespace platform
