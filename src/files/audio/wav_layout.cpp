/*
 * Finds the audio of a WAV file from its chunks, without decoding it. The order of the steps
 * matters: the format gives the frame size that turns the data chunk's length into a frame count,
 * and that count bounds the sampler chunk's loop. A bad format or missing audio is an error, while
 * missing tags just leave their defaults.
 */
#include "files/audio/wav_layout.h"

#include "base/number_text.h"
#include "files/audio/chunk_list.h"

namespace {

constexpr std::uint16_t kIntegerFormat = 1, kFloatFormat = 3, kExtensibleFormat = 0xFFFE;
constexpr std::size_t kSubFormatOffset = 24;
constexpr std::uint32_t kAlternatingLoop = 1;

Outcome ReadFormat(ByteSpan chunk, PcmLayout& layout) {
  ByteReader reader(chunk);
  auto kind = reader.Read<std::uint16_t>();
  layout.format.channels = reader.Read<std::uint16_t>();
  layout.sampleRate = PlausibleRate(reader.Read<std::uint32_t>());
  reader.Skip(sizeof(std::uint32_t));
  const int frameBytes = reader.Read<std::uint16_t>();
  // Bits are rounded up to whole bytes: 20 bits make (20 + 7) / 8 = 3.
  const int sampleBytes = (reader.Read<std::uint16_t>() + 7) / 8;
  // An extensible header names its real format in the first two bytes of its sub-format field.
  if (kind == kExtensibleFormat) {
    reader.Seek(kSubFormatOffset);
    kind = reader.Read<std::uint16_t>();
  }
  if (!reader.Ok()) return Error{"The WAV file has no complete format header."};

  // 24-bit samples sometimes lie in four bytes, which only the frame's size tells.
  layout.format.sampleBytes = sampleBytes == 3 && frameBytes == 4 * layout.format.channels ? 4 : sampleBytes;
  // WAV samples of one byte are unsigned, wider whole numbers signed.
  layout.format.encoding = kind == kFloatFormat ? PcmEncoding::Float
                           : sampleBytes == 1   ? PcmEncoding::Unsigned
                                                : PcmEncoding::Signed;
  // IsSupported also rules out zero channels and zero bytes, so the caller can divide by
  // FrameBytes.
  if ((kind != kIntegerFormat && kind != kFloatFormat) || !layout.format.IsSupported())
    return Error{"The WAV file is compressed or of an unsupported kind."};
  return {};
}

void ReadSamplerChunk(ByteSpan chunk, PcmLayout& layout) {
  constexpr std::size_t kRootOffset = 12, kLoopCountOffset = 28, kFirstLoopTypeOffset = 40;
  ByteReader reader(chunk);
  reader.Seek(kRootOffset);
  if (const auto root = reader.Read<std::uint32_t>(); reader.Ok() && root <= 127) layout.tags.rootKey = root;
  reader.Seek(kLoopCountOffset);
  if (reader.Read<std::uint32_t>() == 0) return;
  reader.Seek(kFirstLoopTypeOffset);
  const bool alternates = reader.Read<std::uint32_t>() == kAlternatingLoop;
  // The file counts its last frame as part of the loop, SampleLoop's end is exclusive: 100 to 199
  // becomes 100 to 200. In 64 bits the addition can't wrap at 0xFFFFFFFF.
  const std::int64_t start = reader.Read<std::uint32_t>(), last = reader.Read<std::uint32_t>();
  if (reader.Ok()) layout.tags.SetLoop(start, last + 1, alternates, layout.frames);
}

int TableFrameSize(std::string_view tag) {
  constexpr std::string_view kMark = "<!>";
  const std::size_t mark = tag.find(kMark);
  // "<!>2048" gives 2048. Without the mark or a positive number the result is 0, which still tags
  // the file as a wavetable.
  return mark == tag.npos ? 0 : std::max(0, LeadingInt(tag.substr(mark + kMark.size())).value_or(0));
}

}  // namespace

Result<PcmLayout> ReadWavLayout(const ByteSource& file) {
  if (!IsContainerOf(file, "RIFF", "WAVE")) {
    const bool cut = file.Size() < kContainerHeaderBytes && AsText(file.Read(0, 4)) == "RIFF";
    return Error{cut ? "The WAV file is cut short." : "This is not a WAV file."};
  }
  const ChunkList chunks(file, kContainerHeaderBytes, file.Size());
  PcmLayout layout;
  if (const Outcome format = ReadFormat(chunks.Read("fmt "), layout); !format) return format.GetError();
  const FileChunk* data = chunks.Find("data");
  // The division drops a partial last frame: 10 bytes at 4 a frame hold 2. A missing chunk counts
  // as 0 frames, so `data` is not null once the next check has passed.
  layout.frames = data ? data->size / layout.format.FrameBytes() : 0;
  if (layout.frames == 0) return Error{"The WAV file holds no audio."};
  layout.dataOffset = data->offset;
  ReadSamplerChunk(chunks.Read("smpl"), layout);
  if (chunks.Find("clm ")) layout.tags.tableFrameSize = TableFrameSize(AsText(chunks.Read("clm ")));
  return layout;
}
