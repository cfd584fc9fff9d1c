/*
 * Assembles SoundFont files in memory from the inside out: words form records, records form
 * chunks, and chunks nest in one RIFF chunk. Records refer to the next table by index, and a
 * closing record in each table marks where the last real entry ends.
 */
#include "support/instrument_fixtures.h"

#include "base/bytes.h"

namespace test {

std::string Words(std::initializer_list<std::uint16_t> words) {
  ByteWriter out;
  out.WriteArray<std::uint16_t>(words);
  return std::string(AsText(out.View()));
}
// The text must not be longer than the size, or the unsigned subtraction wraps round and the
// append throws.
std::string Padded(std::string text, size_t size) { return text.append(size - text.size(), '\0'); }
std::string Chunk(const std::string& id, const std::string& body) {
  // The upper word of the length is fixed at zero, so a body must stay below 65536 bytes. No
  // padding is added, so its length should be even.
  return id + Words({std::uint16_t(body.size()), 0}) + body;
}

std::string SoundFont() {
  const auto preset = [](const char* name, std::uint16_t program, std::uint16_t bag) {
    return Padded(Padded(name, 20) + Words({program, 0, bag}), 38);
  };
  // "Second" limits its zone to keys 50..70, which leaves 50..60 of the instrument's zones 0..60
  // and 80..127. "First" sets no range and reaches both.
  const std::string tables =
      Chunk("phdr", preset("Second", 5, 0) + preset("First", 0, 1) + preset("EOP", 0, 2)) +
      Chunk("pbag", Words({0, 0, 3, 0, 4, 0})) + Chunk("pgen", Words({43, 70 << 8 | 50, 51, 2, 41, 0, 41, 0, 0, 0})) +
      Chunk("inst", Padded("I", 20) + Words({0}) + Padded("EOI", 20) + Words({3})) +
      Chunk("ibag", Words({0, 0, 2, 0, 6, 0, 8, 0})) +
      Chunk("igen", Words({38, 1200, 51, 1, 43, 60 << 8, 54, 1, 37, 200, 53, 0, 43, 127 << 8 | 80, 53, 0, 0, 0})) +
      Chunk("shdr",
            Padded("S", 20) + Words({2, 0, 6, 0, 3, 0, 5, 0, 22050, 0, 0xF6 << 8 | 57, 0, 1}) + Padded("EOS", 46));
  return Chunk("RIFF", "sfbk" + Chunk("LIST", "sdta" + Chunk("smpl", Words({0, 0, 0x4000, 1, 2, 3, 0, 0}))) +
                           Chunk("LIST", "pdta" + tables));
}

std::string SoundFontPlaying(const std::vector<std::uint16_t>& headerFrames,
                             const std::vector<std::uint16_t>& zoneSamples) {
  constexpr std::uint16_t kKeyRange = 43, kInstrument = 41, kSampleId = 53, kMono = 1, kRate = 22050, kFirstKey = 60;
  std::string bags, generators, headers, audio;
  std::uint16_t next = 0, key = kFirstKey;
  for (const std::uint16_t sample : zoneSamples) {
    // A generator takes four bytes, so this is the index of the zone's first one: 0, 2, 4 and so
    // on. It must be taken before the zone's generators are appended.
    bags += Words({std::uint16_t(generators.size() / 4), 0});
    // The high and low key are equal, so the zone covers one key.
    generators += Words({kKeyRange, std::uint16_t(key << 8 | key), kSampleId, sample});
    ++key;
  }
  bags += Words({std::uint16_t(generators.size() / 4), 0});
  for (const std::uint16_t frames : headerFrames) {
    // Frame counts of 3 and 2 give the ranges 0 to 3 and 3 to 5, ends excluded.
    const std::uint16_t end = next + frames;
    headers += Padded("S", 20) + Words({next, 0, end, 0, next, 0, end, 0, kRate, 0, 60, 0, kMono});
    // Each frame's value encodes its position in the audio, so a test can tell which sample was
    // read.
    for (; next < end; ++next) audio += Words({std::uint16_t(0x1000 + next)});
  }
  const std::string tables =
      Chunk("phdr", Padded(Padded("P", 20) + Words({0, 0, 0}), 38) + Padded(Padded("EOP", 20) + Words({0, 0, 1}), 38)) +
      Chunk("pbag", Words({0, 0, 1, 0})) + Chunk("pgen", Words({kInstrument, 0, 0, 0})) +
      Chunk("inst", Padded("I", 20) + Words({0}) + Padded("EOI", 20) + Words({std::uint16_t(zoneSamples.size())})) +
      Chunk("ibag", bags) + Chunk("igen", generators + Words({0, 0})) + Chunk("shdr", headers + Padded("EOS", 46));
  return Chunk("RIFF", "sfbk" + Chunk("LIST", "sdta" + Chunk("smpl", audio)) + Chunk("LIST", "pdta" + tables));
}

}  // namespace test
