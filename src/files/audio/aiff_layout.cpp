/*
 * Finds the samples of an AIFF or AIFC file and how they are coded, without decoding them.
 * `ReadAiffLayout` reads the common chunk first, since the frame size and count from it are needed
 * to fit the frames to the sound chunk. The instrument chunk comes last, because its loop is set
 * against the final frame count and looks up its ends in the marker chunk.
 */
#include "files/audio/aiff_layout.h"

#include <cmath>

#include "base/text.h"
#include "files/audio/chunk_list.h"

namespace {

struct Coding {
  std::string_view name;
  PcmEncoding encoding;
  bool bigEndian;
  int sampleBytes;  ///< 0: as the header says.
};

// Names are in lower case because `ReadCommon` lowers the file's name before it searches here.
// Plain AIFF names no coding and is taken as "none".
constexpr Coding kCodings[] = {{"none", PcmEncoding::Signed, true, 0},  {"twos", PcmEncoding::Signed, true, 0},
                               {"sowt", PcmEncoding::Signed, false, 0}, {"raw ", PcmEncoding::Unsigned, true, 1},
                               {"in24", PcmEncoding::Signed, true, 3},  {"in32", PcmEncoding::Signed, true, 4},
                               {"fl32", PcmEncoding::Float, true, 4},   {"fl64", PcmEncoding::Float, true, 8}};

/// An 80-bit floating-point number that is not negative.
double ReadExtended(ByteReader& reader) {
  // The 64-bit mantissa is read as a whole number, so 63 is added to the exponent's bias. For
  // 44100 the exponent is 16398 and the mantissa 44100 * 2^48; 16398 - 16446 = -48 brings it back
  // to 44100.
  constexpr int kBias = 16383 + 63;
  const int exponent = reader.ReadBigEndian<std::uint16_t>();
  return std::ldexp(static_cast<double>(reader.ReadBigEndian<std::uint64_t>()), exponent - kBias);
}

Outcome ReadCommon(ByteSpan chunk, bool namesCoding, PcmLayout& layout) {
  ByteReader reader(chunk);
  const int channels = reader.ReadBigEndian<std::uint16_t>();
  layout.frames = reader.ReadBigEndian<std::uint32_t>();
  // Rounds bits up to whole bytes: 12 bits take 2 bytes and 20 bits take 3.
  const int sampleBytes = (reader.ReadBigEndian<std::uint16_t>() + 7) / 8;
  layout.sampleRate = PlausibleRate(ReadExtended(reader));
  const std::string name = namesCoding ? ToLower(reader.ReadText(4)) : "none";
  if (!reader.Ok()) return Error{"The AIFF file has no complete format header."};
  if (const auto* coding = std::ranges::find(kCodings, name, &Coding::name); coding != std::end(kCodings))
    layout.format = {channels, coding->sampleBytes ? coding->sampleBytes : sampleBytes, coding->encoding,
                     coding->bigEndian};
  if (!layout.format.IsSupported()) return Error{"The AIFF file is compressed or of an unsupported kind."};
  return {};
}

/// -1 when there is no such marker.
std::int64_t MarkerPosition(ByteSpan markers, int wanted) {
  ByteReader reader(markers);
  for (int left = reader.ReadBigEndian<std::uint16_t>(); left > 0 && reader.Ok(); --left) {
    const int id = reader.ReadBigEndian<std::uint16_t>();
    const std::int64_t position = reader.ReadBigEndian<std::uint32_t>();
    if (id == wanted && reader.Ok()) return position;
    // A name of 4 bytes and one of 5 both skip 5, which makes 6 with the length byte.
    reader.Skip(reader.Read<std::uint8_t>() | 1);  // Its name, padded with its length byte to an even size.
  }
  return -1;
}

void ReadInstrumentChunk(ByteSpan chunk, ByteSpan markers, PcmLayout& layout) {
  constexpr std::size_t kSustainLoopOffset = 8;
  constexpr int kNoLoop = 0, kBackAndForth = 2;
  ByteReader reader(chunk);
  // A root key above 127 is no MIDI note and is left out.
  if (const int root = reader.Read<std::uint8_t>(); reader.Ok() && root <= 127) layout.tags.rootKey = root;
  reader.Seek(kSustainLoopOffset);
  const int mode = reader.ReadBigEndian<std::uint16_t>();
  const int begin = reader.ReadBigEndian<std::uint16_t>(), end = reader.ReadBigEndian<std::uint16_t>();
  if (mode != kNoLoop)
    layout.tags.SetLoop(MarkerPosition(markers, begin), MarkerPosition(markers, end), mode == kBackAndForth,
                        layout.frames);
}

}  // namespace

Result<PcmLayout> ReadAiffLayout(const ByteSource& file) {
  const bool namesCoding = IsContainerOf(file, "FORM", "AIFC");
  if (!namesCoding && !IsContainerOf(file, "FORM", "AIFF")) return Error{"This is not an AIFF file."};
  const ChunkList chunks(file, kContainerHeaderBytes, file.Size(), true);
  PcmLayout layout;
  if (const Outcome common = ReadCommon(chunks.Read("COMM"), namesCoding, layout); !common) return common.GetError();

  constexpr std::uint64_t kSoundHeaderBytes = 8;
  const FileChunk* sound = chunks.Find("SSND");
  // The chunk opens with two 32-bit numbers, the first of which counts the bytes to pass over
  // before the first sample.
  const std::uint64_t lead =
      kSoundHeaderBytes + ByteReader(chunks.Read("SSND", kSoundHeaderBytes)).ReadBigEndian<std::uint32_t>();
  const std::uint64_t available = sound && sound->size > lead ? sound->size - lead : 0;
  // The header may promise more frames than the chunk holds: 1008 bytes with an offset of 0 leave
  // 1000, or 250 frames of 4 bytes. Without a sound chunk this gives 0, so the check below returns
  // before `sound` is dereferenced.
  layout.frames = std::min<std::int64_t>(layout.frames, available / layout.format.FrameBytes());
  if (layout.frames == 0) return Error{"The AIFF file holds no audio."};
  layout.dataOffset = sound->offset + lead;
  ReadInstrumentChunk(chunks.Read("INST"), chunks.Read("MARK"), layout);
  return layout;
}
