/*
 * Opens presets in each of their forms and checks that the same state chunk comes out, that damage
 * to a sealed preset is reported, and that lengths which do not fit are refused. A sealed preset
 * is the tag "KVXE1", a four-byte metadata length, the metadata, the state and a checksum.
 * ReadPresetHeader needs only the part up to the end of the metadata.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "files/presets/preset_file.h"
#include "files/state/packed_state.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

const PresetMeta kMeta = {.author = "Ada", .category = "Bass", .tags = "warm, dark", .further = {{"mood", "calm"}}};

Bytes Chunk() {
  Bytes chunk(5000);
  // The pattern repeats after 251 bytes and starts 0, 7, 14, so the chunk carries no container's
  // tag and its plain form is taken as it stands.
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 7 % 251);
  return chunk;
}

// Lays out the legacy form: tag, version 3, name length, name, chunk length, chunk. The name
// length is the caller's choice, as the chunk's place depends on it.
Bytes Legacy(ByteSpan chunk, std::uint32_t nameLength) {
  ByteWriter out;
  out.WriteText("KVPR");
  out.Write<std::uint32_t>(3);
  out.Write<std::uint32_t>(nameLength);
  out.WriteBytes(Bytes(nameLength, 'n'));
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(chunk.size()));
  out.WriteBytes(chunk);
  return out.Take();
}

TEST(PresetFile, EveryFormGivesBackItsChunk) {
  const Bytes chunk = Chunk();
  const Bytes sealed = *SealPreset(chunk, kMeta);
  EXPECT_EQ(AsText(sealed).substr(0, 5), "KVXE1");
  const struct {
    Bytes file;
    PresetForm form;
  } cases[] = {{sealed, PresetForm::Sealed},
               {*PackState(chunk), PresetForm::Compressed},
               {Legacy(chunk, 0), PresetForm::Legacy},
               {Legacy(chunk, 5000), PresetForm::Legacy},
               {chunk, PresetForm::Plain}};
  for (const auto& c : cases) {
    const Result<PresetContents> opened = OpenPreset(c.file);
    ASSERT_TRUE(opened) << static_cast<int>(c.form);
    EXPECT_EQ(opened->form, c.form);
    EXPECT_TRUE(opened->chunk == chunk);
    // Only the sealed form carries metadata; the others must give an empty one.
    EXPECT_EQ(opened->meta, c.form == PresetForm::Sealed ? kMeta : PresetMeta());
  }
}

TEST(PresetFile, AnyDamageToASealedFileIsNoticed) {
  const Bytes sealed = *SealPreset(Chunk(), kMeta);
  // Steps of 37 bytes spread the flips over tag, metadata, state and checksum without opening the
  // file once for each byte.
  for (std::size_t at = 0; at < sealed.size(); at += 37) {
    Bytes damaged = sealed;
    damaged[at] ^= 0x10;
    const Result<PresetContents> opened = OpenPreset(damaged);
    // A flipped first byte makes it some other form, which the state reader judges.
    if (at == 0) continue;
    ASSERT_FALSE(opened) << at;
    EXPECT_EQ(opened.GetError().message, kCorruptPresetMessage);
  }
  // The tag alone, a cut a few bytes further on, and a file that lacks just the last byte of its
  // checksum.
  for (const std::size_t length : {std::size_t{5}, std::size_t{12}, sealed.size() - 1})
    EXPECT_FALSE(OpenPreset(ByteSpan(sealed).first(length))) << length;
}

TEST(PresetFile, ContainersThatLieAboutTheirLengthsAreRefused) {
  const Bytes chunk = Chunk();
  Bytes cut = Legacy(chunk, 4);
  // The chunk length now promises one byte more than there is.
  cut.pop_back();
  Bytes huge = Legacy({}, 0);
  ByteWriter size;
  // One byte more than 512 MiB. With an empty chunk the length field is the last four bytes, which
  // is where the copy puts it.
  size.Write<std::uint32_t>(0x20000001);
  std::ranges::copy(size.Take(), huge.end() - 4);
  // A sealed file whose metadata block claims more than the file holds, with a checksum that fits.
  Bytes lying = *SealPreset(chunk, {});
  // Byte 5 is the first of the metadata length, straight after the five letters of the tag.
  lying[5] = 0xFF;
  lying.resize(lying.size() - 4);
  const auto crc = static_cast<std::uint32_t>(crc32(0, lying.data(), static_cast<uInt>(lying.size())));
  ByteWriter tail;
  tail.Write<std::uint32_t>(crc);
  for (const std::uint8_t byte : tail.Take()) lying.push_back(byte);
  for (const Bytes& file : {cut, huge, Legacy({}, 0), lying, Bytes()}) EXPECT_FALSE(OpenPreset(file));
}

// A failed read becomes an empty optional, which does not compare equal to empty metadata; the two
// outcomes stay apart.
std::optional<PresetMeta> Header(const std::string& path) {
  const Result<PresetMeta> meta = ReadPresetHeader(path);
  return meta ? std::optional(*meta) : std::nullopt;
}

TEST(PresetFile, TheHeaderIsReadWithoutTheState) {
  const test::TempFolder folder;
  const Bytes sealed = *SealPreset(Chunk(), kMeta);
  // Only the header is left: the rest is not read.
  const std::size_t header = 9 + WritePresetMeta(kMeta).size();
  const std::string cut = folder.Write("cut.kvxp", AsText(ByteSpan(sealed).first(header)));
  EXPECT_TRUE(Header(cut) == kMeta);
  EXPECT_FALSE(ReadPresetFile(cut));
  // Without the sealed tag there is no header to read, which is no error: the metadata is just
  // empty.
  const std::string plain = folder.Write("plain.kvxp", "OTLN and more");
  EXPECT_TRUE(Header(plain) == PresetMeta());
  const std::string broken = folder.Write("broken.kvxp", AsText(ByteSpan(sealed).first(header - 1)));
  EXPECT_FALSE(ReadPresetHeader(broken));
  EXPECT_FALSE(ReadPresetHeader(folder.Write("tag.kvxp", "KVXE1")));
  EXPECT_FALSE(ReadPresetHeader(folder / "missing.kvxp"));
}

}  // namespace
