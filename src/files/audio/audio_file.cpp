/*
 * Decodes a sound file into floating-point samples for one or two channels. `Decode` picks the way
 * by the first bytes of the content: WAV and AIFF go through a layout reader and are then
 * converted piece by piece, while FLAC and MP3 are read whole and passed to the platform's
 * decoder. The public functions differ in whether they start from an open source or a path, and in
 * who provides the memory for the samples.
 */
#include "files/audio/audio_file.h"

#include <tuple>

#include "base/text.h"
#include "dsp/scalar.h"
#include "files/audio/aiff_layout.h"
#include "platform/compressed_audio.h"

namespace {

constexpr std::int64_t kFramesPerRead = 1 << 15;

Result<DecodedAudio> DecodeUncompressed(const ByteSource& file, const Result<PcmLayout>& layout,
                                        const FrameRoom* room) {
  if (!layout) return layout.GetError();
  if (layout->frames > kMaxDecodedFrames) return Error{"The sound is too long to load."};
  const PcmFormat& format = layout->format;
  DecodedAudio audio = {.tags = layout->tags};
  if (layout->sampleRate > 0) audio.sampleRate = layout->sampleRate;
  std::span<float> left, right;
  if (room) {
    // The caller's memory is asked for only once the layout is known and its length accepted.
    // `audio.left` and `audio.right` stay empty then. A read that fails later leaves that memory
    // partly filled.
    std::tie(left, right) = (*room)(layout->frames, format.channels > 1);
  } else {
    audio.left.resize(layout->frames);
    if (format.channels > 1) audio.right.resize(layout->frames);
    left = audio.left;
    right = audio.right;
  }
  Bytes piece(std::min(kFramesPerRead, layout->frames) * format.FrameBytes());
  // Working in pieces keeps the raw bytes in memory to 32768 frames at a time, however long the
  // sound is. The last piece is cut to the frames that remain.
  for (std::int64_t first = 0; first < layout->frames; first += kFramesPerRead) {
    const std::span<std::uint8_t> bytes =
        std::span(piece).first(std::min(kFramesPerRead, layout->frames - first) * format.FrameBytes());
    if (file.ReadInto(layout->dataOffset + first * format.FrameBytes(), bytes) != bytes.size())
      return Error{"The file could not be read to its end."};
    audio.mendedSamples += DecodePcm(format, bytes, &left[first], right.empty() ? nullptr : &right[first]);
  }
  return audio;
}

/// `stream` is where the MP3 or FLAC stream begins.
Result<DecodedAudio> DecodeCompressed(const ByteSource& file, std::uint64_t stream) {
  if (file.Size() > platform::kDefaultReadLimit) return Error{"The sound is too long to load."};
  DecodedAudio audio;
  const auto append = [&](std::span<const float> interleaved, int channels, double rate) {
    if (PlausibleRate(rate) > 0) audio.sampleRate = rate;
    // An incomplete frame at the end of a block is dropped. Channels beyond the second are neither
    // kept nor counted as mended.
    for (std::size_t i = 0; i + channels <= interleaved.size(); i += channels) {
      for (int channel = 0; channel < std::min(channels, 2); ++channel)
        audio.mendedSamples += !std::isfinite(interleaved[i + channel]);
      audio.left.push_back(kvnode::FiniteOrZero(interleaved[i]));
      if (channels > 1) audio.right.push_back(kvnode::FiniteOrZero(interleaved[i + 1]));
    }
    // Returns false once the sound is too long. The length is checked again after decoding, so
    // that a sound cut short here is not returned as a whole one.
    return std::ssize(audio.left) <= kMaxDecodedFrames;
  };
  if (const Outcome decoded = platform::DecodeCompressedAudio(file.Read(stream, file.Size() - stream), append);
      !decoded)
    return decoded.GetError();
  if (std::ssize(audio.left) > kMaxDecodedFrames) return Error{"The sound is too long to load."};
  if (audio.left.empty()) return Error{"The file holds no audio."};
  // Both channels must be equally long, as `MonoMix` indexes the left one by the length of the
  // right.
  if (!audio.right.empty()) audio.right.resize(audio.left.size());
  return audio;
}

// An MPEG frame begins with eleven set bits: all of the first byte and the top three of the
// second, as in FF FB.
bool StartsMpegFrame(ByteSpan start) { return start.size() >= 2 && start[0] == 0xFF && (start[1] & 0xE0) == 0xE0; }

/// Where the MP3 or FLAC stream behind the ID3 tags at the start of `file` begins, past the zeros that some programs
/// pad a tag with, or 0 if something else follows them. The decoder is given the stream alone: handed the tags, it
/// passes over them and then takes what follows for a file of any kind it knows, and some of those kinds, damaged, make
/// it loop for ever.
std::uint64_t StreamPastId3Tags(const ByteSource& file) {
  constexpr std::uint64_t kHeaderBytes = 10, kFooterBytes = 10, kPiece = 4096;
  constexpr std::uint8_t kHasFooter = 0x10;
  std::uint64_t offset = 0;
  // Several tags may follow one another. Each turn moves on by at least the ten header bytes, so
  // the loop ends at the latest where no full header can be read.
  for (Bytes header;
       (header = file.Read(offset, kHeaderBytes)).size() == kHeaderBytes && AsText(header).starts_with("ID3");) {
    std::uint64_t size = 0;
    // The size has seven bits to a byte, so the bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257. It counts
    // neither the header nor the footer, which are added below.
    for (std::size_t i = 6; i < kHeaderBytes; ++i) size = size << 7 | (header[i] & 0x7F);
    offset += kHeaderBytes + size + (header[5] & kHasFooter ? kFooterBytes : 0);
  }
  // A piece of nothing but zeros moves the offset on by its whole length, and the next piece is
  // tried. The end of the file gives an empty piece and stops the search.
  for (Bytes piece; !(piece = file.Read(offset, kPiece)).empty() && piece[0] == 0;)
    offset += std::ranges::find_if(piece, [](std::uint8_t byte) { return byte != 0; }) - piece.begin();
  const Bytes next = file.Read(offset, 4);
  return AsText(next) == "fLaC" || StartsMpegFrame(next) ? offset : 0;
}

}  // namespace

std::vector<float> DecodedAudio::MonoMix() const {
  std::vector<float> mono = left;
  // A mono sound has an empty right channel and comes back unchanged. Halving before adding keeps
  // very large samples from overflowing.
  for (std::size_t i = 0; i < right.size(); ++i) mono[i] = 0.5f * left[i] + 0.5f * right[i];
  return mono;
}

namespace {

// `room` serves only the WAV and AIFF paths; FLAC and MP3, whose length is not known beforehand
// here, fill the vectors of the result even when it is given.
Result<DecodedAudio> Decode(const ByteSource& file, const FrameRoom* room) {
  const Bytes start = file.Read(0, 4);
  if (AsText(start) == "RIFF") return DecodeUncompressed(file, ReadWavLayout(file), room);
  if (AsText(start) == "FORM") return DecodeUncompressed(file, ReadAiffLayout(file), room);
  if (AsText(start) == "fLaC" || StartsMpegFrame(start)) return DecodeCompressed(file, 0);
  if (AsText(start).starts_with("ID3")) {
    const std::uint64_t stream = StreamPastId3Tags(file);
    return stream > 0 ? DecodeCompressed(file, stream) : Error{"The FLAC or MP3 file is damaged."};
  }
  if (AsText(start) == "OggS") return Error{std::string(kOggNotRead)};
  return Error{"This is not a WAV, AIFF, FLAC or MP3 file."};
}

Result<DecodedAudio> DecodeFile(const std::string& path, const FrameRoom* room) {
  const Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (!file) return file.GetError();
  Result<DecodedAudio> audio = Decode(*file, room);
  if (!audio) return Error{path + ": " + audio.GetError().message};
  return audio;
}

}  // namespace

Result<DecodedAudio> DecodeAudio(const ByteSource& file) { return Decode(file, nullptr); }

Result<DecodedAudio> DecodeAudioFile(const std::string& path) { return DecodeFile(path, nullptr); }

Result<DecodedAudio> DecodeAudioFileInPlace(const std::string& path, const FrameRoom& room) {
  return DecodeFile(path, &room);
}

// Looks at the name alone; what the file really holds is decided by `Decode`.
bool HasAudioExtension(std::string_view path) {
  constexpr std::string_view kExtensions[] = {".wav", ".aif", ".aiff", ".aifc", ".flac", ".mp3"};
  return std::ranges::any_of(kExtensions,
                             [&](std::string_view extension) { return EndsWithIgnoreCase(path, extension); });
}
