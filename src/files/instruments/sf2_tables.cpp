/*
 * Turns the tables of a SoundFont into presets, instruments and samples, and notes where the audio
 * lies without reading it. `ReadLists` cuts a header table into records and has a `ZoneReader`
 * gather the zones between one record's first bag and the next one's. Presets and instruments take
 * the same path, differing in record size and in the generator that links a zone to what it plays.
 */
#include "files/instruments/sf2_tables.h"

#include "base/text.h"
#include "files/audio/wav_layout.h"

namespace {

// The sample record is the largest, which is why it sets the bound below: 65536 * 46 = 3014656
// bytes.
constexpr int kNameBytes = 20, kPresetBytes = 38, kInstrumentBytes = 22, kSampleBytes = 46, kPairBytes = 4;
/// Every index has 16 bits, so no table can use more.
constexpr std::uint64_t kLargestTable = 65536 * kSampleBytes;
// The first mask holds the ROM bit 0x8000 and the compressed bit 0x10. Type 0x8001 is thus not in
// the file, yet not compressed either, and does not make the font refused.
constexpr int kRomOrCompressed = 0x8010, kCompressed = 0x10;
constexpr std::string_view kCompressedFont = "Compressed SoundFonts (SF3) are not supported.";

std::string ReadName(ByteReader& reader) {
  // A name that fills all 20 bytes has no zero at its end; `find` then gives `npos` and the whole
  // field is kept.
  const std::string_view field = reader.ReadText(kNameBytes);
  return std::string(Trim(field.substr(0, field.find('\0'))));
}

/// Bags and generators are both tables of two 16-bit words.
class PairTable {
 public:
  // The division comes first to drop a broken pair at the end: 10 bytes give 4 words, not 5.
  explicit PairTable(const Bytes& bytes)
      : words_(ByteReader(bytes).ReadVector<std::uint16_t>(bytes.size() / kPairBytes * 2)) {}

  std::size_t Size() const { return words_.size() / 2; }
  // Neither this nor `Second` checks the index; the caller must keep it below `Size()`.
  std::uint16_t First(std::size_t index) const { return words_[2 * index]; }
  std::uint16_t Second(std::size_t index) const { return words_[2 * index + 1]; }

 private:
  std::vector<std::uint16_t> words_;
};

/// Walks the bags and their generators, only ever forwards, so that lying indices cannot multiply the work.
class ZoneReader {
 public:
  /// A zone without the generator `link` is global when it comes first, and is dropped otherwise.
  ZoneReader(const Bytes& bags, const Bytes& generators, Sf2Generator link)
      : bags_(bags), generators_(generators), link_(static_cast<int>(link)) {}

  // Calls must come in the order of the bags, since the position is kept between them. Bags
  // already passed are not read again.
  std::vector<Sf2Zone> Read(std::size_t firstBag, std::size_t endBag) {
    std::vector<Sf2Zone> zones;
    Sf2Zone global;
    // A bag ends where the next one's generators begin, so the last bag of the table serves only
    // as an end.
    for (bag_ = std::max(bag_, firstBag); bag_ < endBag && bag_ + 1 < bags_.Size(); ++bag_) {
      const Sf2Zone zone = ReadZone(global);
      // The global zone never has the link set, so a link found here is the zone's own.
      if (zone.given[link_]) {
        zones.push_back(zone);
      } else if (bag_ == firstBag) {
        global = zone;
      }
    }
    return zones;
  }

 private:
  // Starts from a copy of the global zone, whose amounts hold until the zone's own generators
  // replace them.
  Sf2Zone ReadZone(Sf2Zone zone) {
    const std::size_t end = std::min<std::size_t>(bags_.First(bag_ + 1), generators_.Size());
    for (generator_ = std::max<std::size_t>(generator_, bags_.First(bag_)); generator_ < end; ++generator_) {
      const int kind = generators_.First(generator_);
      // Keeps an unknown kind from indexing past the end of `amounts` and `given`.
      if (kind >= Sf2Zone::kCount) continue;
      // Amounts are signed, so 0xFFFF is -1. A range packs two bytes instead: keys 36 to 60 are 60
      // * 256 + 36 = 15396.
      zone.amounts[kind] = static_cast<std::int16_t>(generators_.Second(generator_));
      zone.given.set(kind);
    }
    return zone;
  }

  PairTable bags_, generators_;
  int link_;
  std::size_t bag_ = 0, generator_ = 0;
};

/// The last record only ends the one before it.
std::vector<Sf2ZoneList> ReadLists(const Bytes& headers, int recordBytes, ZoneReader zones) {
  std::vector<Sf2ZoneList> lists;
  std::size_t previousBag = 0;
  for (ByteReader table(headers); table.Has(1, recordBytes);) {
    // Cutting out the whole record moves the table on by its full size, though 12 bytes of a
    // preset's record stay unread.
    ByteReader record(table.ReadBytes(recordBytes));
    Sf2ZoneList list = {ReadName(record)};
    if (recordBytes == kPresetBytes) {
      list.program = record.Read<std::uint16_t>();
      list.bank = record.Read<std::uint16_t>();
    }
    const std::size_t firstBag = record.Read<std::uint16_t>();
    // A list's end is known only from the next record: first bags 0, 3 and 5 give the first list
    // bags 0 to 2 and the second 3 and 4.
    if (!lists.empty()) lists.back().zones = zones.Read(previousBag, firstBag);
    lists.push_back(std::move(list));
    previousBag = firstBag;
  }
  if (!lists.empty()) lists.pop_back();
  return lists;
}

// Keeps a record even for a sample whose audio is not in the file, because zones name samples by
// their place in this table.
std::vector<Sf2Sample> ReadSamples(const Bytes& headers) {
  std::vector<Sf2Sample> samples;
  for (ByteReader reader(headers); reader.Has(1, kSampleBytes);) {
    Sf2Sample sample = {ReadName(reader)};
    // The fields are read in file order. Widened to 64 bits, their differences may go below zero
    // without wrapping.
    for (std::int64_t* frame : {&sample.start, &sample.end, &sample.loopStart, &sample.loopEnd})
      *frame = reader.Read<std::uint32_t>();
    sample.sampleRate = PlausibleRate(reader.Read<std::uint32_t>());
    if (const int root = reader.Read<std::uint8_t>(); root <= 127) sample.rootKey = root;
    sample.correctionCents = reader.Read<std::int8_t>();
    reader.Skip(sizeof(std::uint16_t));  // Its stereo partner, which has a zone of its own.
    const int type = reader.Read<std::uint16_t>();
    sample.inFile = !(type & kRomOrCompressed);
    sample.compressed = type & kCompressed;
    samples.push_back(std::move(sample));
  }
  return samples;
}

}  // namespace

Result<Sf2Tables> ReadSf2Tables(const ByteSource& file) {
  if (!IsContainerOf(file, "RIFF", "sfbk")) return Error{"This is not a SoundFont 2 file."};
  const ChunkList top(file, kContainerHeaderBytes, file.Size());
  const ChunkList audio = top.Inside("sdta"), tables = top.Inside("pdta");
  const auto table = [&](std::string_view id) { return tables.Read(id, kLargestTable); };
  Sf2Tables font = {
      .presets = ReadLists(table("phdr"), kPresetBytes, {table("pbag"), table("pgen"), Sf2Generator::Instrument}),
      .instruments = ReadLists(table("inst"), kInstrumentBytes, {table("ibag"), table("igen"), Sf2Generator::SampleId}),
      .samples = ReadSamples(table("shdr"))};
  if (std::ranges::any_of(font.samples, &Sf2Sample::compressed)) return Error{std::string(kCompressedFont)};
  // Past this check there is at least one preset, which `ReadSf2` needs when it falls back to the
  // first.
  if (font.presets.empty() || !audio.Find("smpl")) return Error{"The SoundFont is damaged or incomplete."};
  font.sampleData = *audio.Find("smpl");
  // Callers choose a preset by its index in this order: bank 0 program 5, bank 128 program 0 and
  // bank 0 program 1 become the second, third and first. Equal pairs keep their file order.
  std::ranges::stable_sort(font.presets, {},
                           [](const Sf2ZoneList& preset) { return std::pair(preset.bank, preset.program); });
  return font;
}
