/*
 * Builds a whole WAV file in memory before any of it goes to disk, so a sound that can't be
 * encoded never touches the path. Chunks nest: the contents of the outer RIFF chunk are the other
 * chunks, and each gets its size once its contents are written. The tags come before the samples.
 */
#include "files/audio/wav_writer.h"

#include <cmath>

#include "dsp/scalar.h"

namespace {

template <class Contents>
void WriteChunk(ByteWriter& out, std::string_view id, Contents writeContents) {
  out.WriteText(id);
  out.Write<std::uint32_t>(0);
  const std::size_t start = out.Size();
  writeContents();
  // Patched before the padding byte, which a chunk's own size leaves out but the enclosing chunk's
  // includes: 5 bytes of contents are stored as size 5 and take up 6.
  out.Patch<std::uint32_t>(start - sizeof(std::uint32_t), out.Size() - start);
  if (out.Size() % 2) out.Write<std::uint8_t>(0);
}

void WriteFormat(ByteWriter& out, int channels, std::uint32_t rate, WavDepth depth) {
  const int sampleBytes = static_cast<int>(depth);
  out.Write<std::uint16_t>(depth == WavDepth::Float32 ? 3 : 1);
  out.Write<std::uint16_t>(channels);
  out.Write<std::uint32_t>(rate);
  out.Write<std::uint32_t>(rate * channels * sampleBytes);
  out.Write<std::uint16_t>(channels * sampleBytes);
  out.Write<std::uint16_t>(8 * sampleBytes);
}

void WriteSamplerChunk(ByteWriter& out, const SampleTags& tags, std::uint32_t rate) {
  // A loop without a root key still needs a value here, so 60 is written, and reads back as the
  // root.
  const std::uint32_t root = tags.rootKey >= 0 ? tags.rootKey : 60;
  // These nine words take 36 bytes, which puts the loop's type at 40, where ReadSamplerChunk looks
  // for it. The third is a frame's length in nanoseconds, 22675 at 44100 Hz.
  out.WriteArray<std::uint32_t>({{0, 0, 1'000'000'000 / rate, root, 0, 0, 0, tags.loop.has_value(), 0}});
  if (!tags.loop) return;
  const std::uint32_t first = tags.loop->start, last = tags.loop->end - 1;
  out.WriteArray<std::uint32_t>({{0, tags.loop->backAndForth, first, last, 0, 0}});
}

void WriteSample(ByteWriter& out, float sample, WavDepth depth) {
  sample = kvnode::FiniteOrZero(sample);
  if (depth == WavDepth::Float32) return out.Write<float>(sample);
  const float fullScale = depth == WavDepth::Int16 ? 0x1p15f : 0x1p23f;
  // The top lies one step below full scale: in 16 bits, 1.0 becomes 32767 and -1.0 becomes -32768.
  // NaN must be gone by now, as it has no rounded value.
  const auto value =
      static_cast<std::int32_t>(std::lround(kvnode::Clamp(sample * fullScale, -fullScale, fullScale - 1)));
  out.Write<std::uint16_t>(value & 0xFFFF);
  if (depth == WavDepth::Int24) out.Write<std::int8_t>(value >> 16);
}

}  // namespace

Result<Bytes> EncodeWav(const DecodedAudio& audio, WavDepth depth) {
  // The limit also keeps the sizes within 32 bits: 2^28 stereo frames of floats take 2^31 bytes.
  if (audio.left.empty() || std::ssize(audio.left) > kMaxDecodedFrames) return Error{"The sound is empty or too long."};
  // A right channel of another length, such as a mono file's empty one, is left out.
  const bool stereo = audio.right.size() == audio.left.size();
  // At least 1, because the sampler chunk divides by it.
  const auto rate = static_cast<std::uint32_t>(std::max(1.0, std::round(audio.sampleRate)));
  const SampleTags& tags = audio.tags;
  ByteWriter out;
  WriteChunk(out, "RIFF", [&] {
    out.WriteText("WAVE");
    WriteChunk(out, "fmt ", [&] { WriteFormat(out, stereo ? 2 : 1, rate, depth); });
    if (tags.tableFrameSize > 0)
      WriteChunk(out, "clm ",
                 [&] { out.WriteText("<!>" + std::to_string(tags.tableFrameSize) + " 00000000 wavetable"); });
    if (tags.rootKey >= 0 || tags.loop) WriteChunk(out, "smpl", [&] { WriteSamplerChunk(out, tags, rate); });
    WriteChunk(out, "data", [&] {
      for (std::size_t frame = 0; frame < audio.left.size(); ++frame) {
        WriteSample(out, audio.left[frame], depth);
        if (stereo) WriteSample(out, audio.right[frame], depth);
      }
    });
  });
  return out.Take();
}

Outcome WriteWavFile(const std::string& path, const DecodedAudio& audio, WavDepth depth) {
  const Result<Bytes> bytes = EncodeWav(audio, depth);
  return bytes ? platform::WriteFileSafely(path, *bytes) : bytes.GetError();
}
