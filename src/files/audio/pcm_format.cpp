#include "files/audio/pcm_format.h"

#include "dsp/scalar.h"

namespace {

constexpr int kMostChannels = 256;

template <int kBytes>
void DecodeChannel(const PcmFormat& format, const std::uint8_t* source, std::size_t frames, float* target) {
  using Word = std::conditional_t<kBytes == 8, std::uint64_t, std::uint32_t>;
  const Word signFlip = format.encoding == PcmEncoding::Unsigned ? 0x80000000 : 0;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const std::uint8_t* sample = source + frame * format.FrameBytes();
    Word word = 0;  // The sample in its top bytes.
    for (int i = 0; i < kBytes; ++i)
      word |= Word{sample[format.bigEndian ? i : kBytes - 1 - i]} << 8 * (sizeof(Word) - 1 - i);
    if constexpr (kBytes == 8) {
      target[frame] = kvnode::FiniteOrZero(static_cast<float>(std::bit_cast<double>(word)));
    } else if (format.encoding == PcmEncoding::Float) {
      target[frame] = kvnode::FiniteOrZero(std::bit_cast<float>(word));
    } else {
      target[frame] = static_cast<float>(static_cast<std::int32_t>(word ^ signFlip)) * 0x1p-31f;
    }
  }
}

}  // namespace

bool PcmFormat::IsSupported() const {
  const bool knownSize =
      encoding == PcmEncoding::Float ? sampleBytes == 4 || sampleBytes == 8 : sampleBytes >= 1 && sampleBytes <= 4;
  return knownSize && channels >= 1 && channels <= kMostChannels;
}

void DecodePcm(const PcmFormat& format, ByteSpan bytes, float* left, float* right) {
  constexpr decltype(&DecodeChannel<1>) kBySize[] = {DecodeChannel<1>, DecodeChannel<2>, DecodeChannel<3>,
                                                     DecodeChannel<4>};
  const auto decode = format.sampleBytes == 8 ? DecodeChannel<8> : kBySize[format.sampleBytes - 1];
  const std::size_t frames = bytes.size() / format.FrameBytes();
  if (frames == 0) return;
  decode(format, bytes.data(), frames, left);
  if (right) decode(format, bytes.data() + (format.channels > 1 ? format.sampleBytes : 0), frames, right);
}
