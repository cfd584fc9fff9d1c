/*
 * Writes a bank of two sealed presets, reads it back, and damages copies of it in several ways. A
 * bank is a tag, a name, a preset count, the named presets and a four-byte checksum over all of
 * that. Some damaged copies get a fresh checksum, so that the checks behind it are reached as
 * well.
 */
#include <gtest/gtest.h>

#include "files/presets/preset_bank.h"
#include "files/presets/preset_file.h"
#include "files/state/saved_state.h"

namespace {

BankPreset Preset(const std::string& name, float volume) {
  SavedState state;
  state.params[kVolume] = volume;
  state.details.presetName = name;
  return {name, *SealPreset(WriteSavedState(state), {.author = "Ada", .category = "Pad"})};
}

const PresetBank kBank = {"Pads", {Preset("Warm", 0.3f), Preset("Cold", 0.6f)}};

/// The file with its checksum made right again, so that only the damage inside it is left to find.
Bytes Resealed(Bytes file) {
  // The last four bytes are the old checksum; the file must be at least that long, or the size
  // wraps around.
  file.resize(file.size() - 4);
  ByteWriter crc;
  crc.Write<std::uint32_t>(Checksum(file));
  const Bytes tail = crc.Take();
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

TEST(PresetBank, ComesBackAsItWasWritten) {
  const Bytes file = *WriteBank(kBank);
  EXPECT_EQ(AsText(file).substr(0, 8), "KVXBANK1");
  const Result<PresetBank> read = ReadBank(file);
  ASSERT_TRUE(read) << read.GetError().message;
  EXPECT_EQ(read->name, "Pads");
  ASSERT_EQ(read->presets.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read->presets[i].name, kBank.presets[i].name);
    EXPECT_EQ(read->presets[i].file, kBank.presets[i].file);
  }
  EXPECT_EQ(OpenPreset(read->presets[1].file)->meta.category, "Pad");
}

TEST(PresetBank, WritesOnlyWhatItCanReadBack) {
  EXPECT_FALSE(WriteBank({"Empty", {}}));
  EXPECT_FALSE(WriteBank({"", kBank.presets}));
  EXPECT_FALSE(WriteBank({"Pads", {{"", kBank.presets[0].file}}}));
}

TEST(PresetBank, AnyDamageRefusesTheWholeFile) {
  const Bytes good = *WriteBank(kBank);
  // The second preset ends right before the checksum, so its start is counted back from the end.
  const std::size_t secondPreset = good.size() - 4 - kBank.presets[1].file.size();
  Bytes flipped = good, cut = good, longer = good, badPreset = good, badCount = good;
  flipped[good.size() / 2] ^= 0x40;
  cut.resize(good.size() - 9);
  // A stray byte between the last preset and the checksum.
  longer.insert(longer.end() - 4, 0);
  badPreset[secondPreset + 20] ^= 0x40;  // inside the second preset's own seal
  // Eight bytes of tag, two of name length and the four of "Pads" put the count at offset 14.
  badCount[8 + 2 + 4] = 3;               // the count says three
  // A single preset, sound in itself, is still no bank.
  const Bytes plainPreset = kBank.presets[0].file;
  for (const Bytes& damaged :
       {flipped, cut, Resealed(longer), Resealed(badPreset), Resealed(badCount), plainPreset, Bytes()}) {
    const Result<PresetBank> read = ReadBank(damaged);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.GetError().message, kCorruptBankMessage);
  }
}

}  // namespace
