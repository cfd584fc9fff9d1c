/*
 * Turns the bytes of a wavetable or audio file into frames of `kWaveFrameSize` samples, and writes
 * such frames back as a tagged WAV file. Both decoding routes, the one for files that begin with
 * "vawt" and the one for audio files, end in `CutIntoFrames`, which picks the cycles, brings them
 * to one length and bounds the result. Checks go from cheap to costly: the file's size, then its
 * headers, then its samples. Nothing is kept between calls, and a failure comes back as an `Error`
 * in the result.
 */
#include "files/wavetables/wavetable_file.h"

#include "base/text.h"
#include "files/audio/aiff_layout.h"
#include "files/audio/audio_file.h"
#include "files/audio/chunk_list.h"
#include "files/audio/wav_layout.h"
#include "files/audio/wav_writer.h"
#include "files/wavetables/cycle_harmonics.h"
#include "model/wavetable/sample_slots.h"

namespace {

constexpr int kShortestCycle = 4, kLongestCycle = 16384;
#ifdef OSTRALUNE_WAVETABLE_MOST_FRAMES
// A build may set its own limit, to which `CutIntoFrames` then thins the cycles. It has to be 1 or
// more for any frame to come out.
constexpr std::int64_t kMostFrames = OSTRALUNE_WAVETABLE_MOST_FRAMES;
#else
constexpr std::int64_t kMostFrames = SampleSlots::kMaxFrames;
#endif
constexpr std::uint64_t kLargestFileBytes = 64 << 20;
constexpr std::string_view kUnsupportedFrameSize = "The wavetable's frame size is not supported.";
constexpr std::string_view kNotFinite = "The file holds samples that are not finite numbers (NaN or infinity).";

constexpr std::string_view kWtMagic = "vawt";
constexpr int kWtHeaderBytes = 12;
constexpr unsigned kWtInt16 = 4;
/// Without this flag, whole-number samples reach full scale at 2^14.
constexpr unsigned kWtFullRange = 8;

Result<WavetableFrames> DecodeWt(const ByteSource& file) {
  const Bytes header = file.Read(0, kWtHeaderBytes);
  ByteReader reader(header);
  reader.Skip(kWtMagic.size());
  const std::int64_t cycleLength = reader.Read<std::uint32_t>();
  const std::int64_t cycles = reader.Read<std::uint16_t>();
  const unsigned flags = reader.Read<std::uint16_t>();
  const bool isInt16 = flags & kWtInt16;
  const PcmFormat format = {1, isInt16 ? 2 : 4, isInt16 ? PcmEncoding::Signed : PcmEncoding::Float};

  // The header's own fields are judged before the samples they declare are looked for.
  if (reader.Ok() && (cycleLength < kShortestCycle || cycleLength > kLongestCycle))
    return Error{std::string(kUnsupportedFrameSize)};
  // The product is formed in 64 bits. Even the largest fields that the header can hold (2^32 - 1,
  // 65535 and 4 bytes) give only about 2^50, so it cannot wrap round to a small size that would
  // pass the length check below.
  const std::uint64_t dataBytes = cycleLength * cycles * format.sampleBytes;
  const Bytes data = file.Read(kWtHeaderBytes, dataBytes);
  // This comes before the sample buffer is allocated, so a short file that declares a huge table
  // costs no memory for it.
  if (!reader.Ok() || data.size() < dataBytes) return Error{"The wavetable file is cut short."};
  std::vector<float> samples(cycleLength * cycles);
  if (DecodePcm(format, data, samples.data(), nullptr) > 0) return Error{std::string(kNotFinite)};
  // A 16-bit sample of 16384 is half of the 2^15 range, so doubling brings it to 1. Float samples
  // are left as they are, whatever the flag says.
  if (isInt16 && !(flags & kWtFullRange))
    for (float& sample : samples) sample *= 2;
  return CutIntoFrames(samples, cycleLength);
}

Result<WavetableFrames> DecodeWavetableWav(const ByteSource& file) {
  // Checked first, since a compressed file of any length could hide behind the name.
  if (const Result<PcmLayout> layout = ReadWavLayout(file); !layout) return layout.GetError();
  const Result<DecodedAudio> audio = DecodeTableAudio(file);
  if (!audio) return audio.GetError();
  const std::vector<float> samples = audio->MonoMix();
  // A tagged size wins over the guess below, and `CutIntoFrames` still checks its range.
  if (audio->tags.tableFrameSize > 0) return CutIntoFrames(samples, audio->tags.tableFrameSize);
  // 3000 samples are too few for two frames and become one cycle of 3000, which is then brought to
  // 2048. 5000 samples give two frames of 2048, and the last 904 are dropped.
  return CutIntoFrames(samples, std::ssize(samples) < 2 * kWaveFrameSize ? std::ssize(samples) : kWaveFrameSize);
}

/// A WAV or AIFF header whose rate is 0 or past any that is recorded at; compressed streams carry none of their own.
bool DeclaresImpossibleRate(const ByteSource& file) {
  const Bytes start = file.Read(0, 4);
  const Result<PcmLayout> layout = AsText(start) == "RIFF"   ? ReadWavLayout(file)
                                   : AsText(start) == "FORM" ? ReadAiffLayout(file)
                                                             : Error{"A compressed stream."};
  // A header that cannot be parsed answers false, which leaves the verdict on the file to the
  // `DecodeAudio` call that follows in `DecodeTableAudio`.
  return layout && layout->sampleRate == 0;
}

}  // namespace

Result<WavetableFrames> CutIntoFrames(std::span<const float> samples, std::int64_t cycleLength) {
  // Comes first, as it also keeps a cycle length of 0 out of the division below.
  if (cycleLength < kShortestCycle || cycleLength > kLongestCycle) return Error{std::string(kUnsupportedFrameSize)};
  // The division rounds down, so a partial cycle at the end is ignored, and empty input gives 0
  // cycles and is refused.
  const std::int64_t cycles = std::ssize(samples) / cycleLength;
  if (cycles == 0) return Error{"The wavetable holds no whole frame."};

  const std::int64_t count = std::min(cycles, kMostFrames);
  WavetableFrames frames(count * kWaveFrameSize);
  FrameTransform transform;
  for (std::int64_t frame = 0; frame < count; ++frame) {
    // The first and the last cycle are always kept when there are two frames or more. For 1000
    // cycles cut to 256 frames, frame 1 takes cycle 999 / 255 = 3 and frame 255 takes cycle 999.
    // When all cycles fit, `count` equals `cycles` and each frame takes its own. A single frame is
    // handled apart, since it would divide by 0.
    const std::int64_t chosen = count > 1 ? frame * (cycles - 1) / (count - 1) : 0;
    const std::span<const float> cycle = samples.subspan(chosen * cycleLength, cycleLength);
    float* target = frames.data() + frame * kWaveFrameSize;
    // Cycles that already have the right length are copied sample for sample, so a table written
    // by `WriteWavetableWav` is not altered by a trip through the transform.
    if (cycleLength == kWaveFrameSize) {
      std::ranges::copy(cycle, target);
    } else {
      transform.InverseFrameSpectrum(CycleHarmonics(cycle, static_cast<double>(cycleLength)), target);
    }
  }
  // Beyond this, the sums that build the mip levels or mix the voices could overflow.
  constexpr float kLoudestSample = 65536;
  // Every comparison with a NaN is false, so this test refuses NaN and infinity as well as loud
  // samples. That matters for callers who pass samples straight in, without the decoders' own
  // check.
  if (!std::ranges::all_of(frames, [](float sample) { return std::abs(sample) <= kLoudestSample; }))
    return Error{"The wavetable's samples are out of range."};
  return frames;
}

Outcome CheckTableFileSize(std::uint64_t bytes) {
  if (bytes == 0) return Error{"The file is empty."};
  if (bytes > kLargestFileBytes) return Error{std::string(kTableFileTooLarge)};
  return {};
}

Result<DecodedAudio> DecodeTableAudio(const ByteSource& file) {
  if (const Outcome size = CheckTableFileSize(file.Size()); !size) return size.GetError();
  if (DeclaresImpossibleRate(file))
    return Error{"The file declares a sample rate that cannot be right (below 1 kHz or above 4 MHz)."};
  Result<DecodedAudio> audio = DecodeAudio(file);
  // One mended sample is enough to refuse the file: a table is not built from repaired audio.
  if (audio && audio->mendedSamples > 0) return Error{std::string(kNotFinite)};
  return audio;
}

Result<DecodedAudio> ReadTableAudioFile(const std::string& path) {
  const Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (!file) return file.GetError();
  return DecodeTableAudio(*file);
}

Result<WavetableFrames> DecodeWavetable(const ByteSource& file) {
  // `DecodeTableAudio` repeats this check because it is also called directly; the "vawt" route has
  // only this one.
  if (const Outcome size = CheckTableFileSize(file.Size()); !size) return size.GetError();
  // The contents decide, not the file's name. A file shorter than the magic does not match it and
  // goes the WAV way.
  return AsText(file.Read(0, kWtMagic.size())) == kWtMagic ? DecodeWt(file) : DecodeWavetableWav(file);
}

Result<WavetableFrames> ReadWavetableFile(const std::string& path) {
  const Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (!file) return file.GetError();
  return DecodeWavetable(*file);
}

// Only the chunk headers before the audio are read, as far as the 64th.
bool IsTaggedWavetableWav(const std::string& path) {
  constexpr int kChunksLookedAt = 64, kChunkHeaderBytes = 8;
  const Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (!file) return false;
  const ByteSource source(*file);
  if (!IsContainerOf(source, "RIFF", "WAVE")) return false;
  std::uint64_t at = kContainerHeaderBytes;
  // The limit on chunks keeps a file of countless tiny chunks from holding up the caller. `at` has
  // 64 bits, so 64 sizes of up to 2^32 - 1 cannot overflow it.
  for (int chunk = 0; chunk < kChunksLookedAt && at + kChunkHeaderBytes <= source.Size(); ++chunk) {
    const Bytes header = source.Read(at, kChunkHeaderBytes);
    ByteReader reader(header);
    const std::string_view id = reader.ReadText(4);
    const std::uint64_t size = reader.Read<std::uint32_t>();
    if (id == "clm ") return true;
    if (id == "data") return false;
    // Chunks start at even offsets, so an odd size is followed by a padding byte: a size of 5
    // moves on by 8 + 5 + 1 = 14.
    at += kChunkHeaderBytes + size + (size & 1);
  }
  return false;
}

bool IsWavetableFile(const std::string& path) {
  // These names settle it without opening the file; only other .wav files have their chunks looked
  // at.
  if (EndsWithIgnoreCase(path, ".wt") || EndsWithIgnoreCase(path, "_wt.wav")) return true;
  return EndsWithIgnoreCase(path, ".wav") && IsTaggedWavetableWav(path);
}

Outcome WriteWavetableWav(const std::string& path, std::span<const float> frames) {
  if (frames.size() % kWaveFrameSize != 0) return Error{"The wavetable does not hold whole frames."};
  DecodedAudio audio;
  audio.left.assign(frames.begin(), frames.end());
  // `DecodeWavetableWav` cuts by this tag instead of guessing from the number of samples.
  audio.tags.tableFrameSize = kWaveFrameSize;
  return WriteWavFile(path, audio, WavDepth::Float32);
}
