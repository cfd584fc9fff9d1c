#include "files/audio/pcm_format.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMostChannels = 256;

/// The sample at `source`, in the top bytes of a word.
template <int kBytes, bool kBigEndian, class Word>
Word ReadWord(const std::uint8_t* source) {
  Word word = 0;
  for (int i = 0; i < kBytes; ++i) word |= Word{source[kBigEndian ? i : kBytes - 1 - i]} << 8 * (sizeof(Word) - 1 - i);
  return word;
}

/// `sample`, or 0 counted in `mended` when it is not finite.
float Finite(float sample, std::size_t& mended) {
  if (std::isfinite(sample)) return sample;
  ++mended;
  return 0;
}

/// One channel; `stride` is the frame's size in bytes. The byte order and the size are fixed here, so that the common
/// formats decode in a loop with nothing left to decide. Returns how many samples were not finite.
template <int kBytes, bool kBigEndian>
std::size_t DecodeChannel(PcmEncoding encoding, int stride, const std::uint8_t* source, std::size_t frames,
                          float* target) {
  std::size_t mended = 0;
  using Word = std::conditional_t<kBytes == 8, std::uint64_t, std::uint32_t>;
  const Word signFlip = encoding == PcmEncoding::Unsigned ? 0x80000000 : 0;
  const bool isFloat = kBytes == 4 && encoding == PcmEncoding::Float;
  const auto decode = [&](Word word) {
    if constexpr (kBytes == 8) {
      return Finite(static_cast<float>(std::bit_cast<double>(word)), mended);
    } else if (isFloat) {
      return Finite(std::bit_cast<float>(word), mended);
    } else {
      return static_cast<float>(static_cast<std::int32_t>(word ^ signFlip)) * 0x1p-31f;
    }
  };
  std::size_t frame = 0;
  // A shorter little-endian sample is read as a whole word whose top bytes, those after it, are shifted out. Only the
  // sample's own bytes of the last frame are sure to be there, so a word is read where at least the word's further
  // bytes follow within the frames after it: all but the last `tail` frames.
  if constexpr (kBytes < 4 && !kBigEndian && std::endian::native == std::endian::little) {
    const std::size_t tail = (4 - kBytes + stride - 1) / stride;
    for (; frame + tail < frames; ++frame, source += stride) {
      std::uint32_t word;
      std::memcpy(&word, source, sizeof word);
      target[frame] = decode(word << 8 * (4 - kBytes));
    }
  }
  for (; frame < frames; ++frame, source += stride) target[frame] = decode(ReadWord<kBytes, kBigEndian, Word>(source));
  return mended;
}

using ChannelDecoder = std::size_t (*)(PcmEncoding, int, const std::uint8_t*, std::size_t, float*);

template <bool kBigEndian>
ChannelDecoder DecoderFor(int sampleBytes) {
  constexpr ChannelDecoder kBySize[] = {DecodeChannel<1, kBigEndian>, DecodeChannel<2, kBigEndian>,
                                        DecodeChannel<3, kBigEndian>, DecodeChannel<4, kBigEndian>};
  return sampleBytes == 8 ? DecodeChannel<8, kBigEndian> : kBySize[sampleBytes - 1];
}

}  // namespace

bool PcmFormat::IsSupported() const {
  const bool knownSize =
      encoding == PcmEncoding::Float ? sampleBytes == 4 || sampleBytes == 8 : sampleBytes >= 1 && sampleBytes <= 4;
  return knownSize && channels >= 1 && channels <= kMostChannels;
}

std::size_t DecodePcm(const PcmFormat& format, ByteSpan bytes, float* left, float* right) {
  const ChannelDecoder decode =
      format.bigEndian ? DecoderFor<true>(format.sampleBytes) : DecoderFor<false>(format.sampleBytes);
  const std::size_t frames = bytes.size() / format.FrameBytes();
  if (frames == 0) return 0;
  std::size_t mended = decode(format.encoding, format.FrameBytes(), bytes.data(), frames, left);
  // A mono format's one channel is counted once, though it fills both sides.
  if (right && format.channels > 1)
    mended += decode(format.encoding, format.FrameBytes(), bytes.data() + format.sampleBytes, frames, right);
  else if (right)
    decode(format.encoding, format.FrameBytes(), bytes.data(), frames, right);
  return mended;
}
