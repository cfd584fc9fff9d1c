/*
 * Checks the shape file from both sides: a full shape is written to disk and read back, and bytes
 * put together by hand are given to the parser. FullFile supplies the reference contents, while
 * Header and Joined build files the formatter would not write. Damaged settings or tables must
 * refuse the whole file, but parts left out take defaults and step values out of range are
 * limited.
 */
#include "files/presets/lfo_shape_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/temp_folder.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds the same contents at each call, so a test can compare what it read with a second call.
LfoShapeFile FullFile() {
  LfoShapeFile file{.lfoIndex = 5, .values = {2.5, 0.75, 6, 1, 0, 1, 0.25, 0, 0.5, 0.1, 1, 0.3, 0.2, 1}};
  LfoTable table;
  for (int i = 0; i < kLfoTableSize; ++i) table[i] = std::sin(i * 0.05f);
  file.table = table;
  file.steps.steps = 7;
  file.steps.value[6] = -0.5f;
  file.steps.ratchet[3] = 3;
  return file;
}

// The fields of the header, as a file lays them out.
Bytes Header(std::uint32_t version, std::uint32_t valueCount) {
  // Four letters and three 32-bit numbers make 16 bytes, the offset at which the settings begin.
  ByteWriter out;
  out.WriteText("KVLF");
  for (const std::uint32_t field : {version, 0u, valueCount}) out.Write<std::uint32_t>(field);
  return out.Take();
}

// Takes the first part by value, so the caller's bytes stay as they are.
Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(LfoShapeFile, ASavedShapeComesBackTheSame) {
  const test::TempFolder folder;
  ASSERT_TRUE(WriteLfoShapeFile(folder / "a.kvlfo", FullFile()));
  const Result<LfoShapeFile> read = ReadLfoShapeFile(folder / "a.kvlfo");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lfoIndex, 5);
  EXPECT_EQ(read->values, FullFile().values);
  EXPECT_EQ(read->table, FullFile().table);
  EXPECT_EQ(read->steps, FullFile().steps);
  // The parts in order: header, 14 settings of 8 bytes, the 4-byte number that is 0 when there is
  // no table, 512 floats, and the steps. The steps take 4 bytes for their count, 32 floats and 96
  // single bytes, which is 228. The whole comes to 2408 bytes.
  EXPECT_EQ(FormatLfoShapeFile(FullFile()).size(), 16u + 14 * 8 + 4 + 512 * 4 + 228);
}

TEST(LfoShapeFile, DamageInTheSettingsOrTheTableRefusesTheFile) {
  // The bad number sits in the last setting, and below in the last table entry, so a check that
  // stops early would let it through.
  LfoShapeFile nanSetting = FullFile();
  nanSetting.values[13] = kNaN;
  LfoShapeFile nanTable = FullFile();
  (*nanTable.table)[511] = std::numeric_limits<float>::infinity();
  const Bytes bytes = FormatLfoShapeFile(FullFile());
  const Bytes cases[] = {
      FormatLfoShapeFile(nanSetting),
      FormatLfoShapeFile(nanTable),
      Bytes(bytes.begin(), bytes.begin() + 16 + 13 * 8),  // cut inside the settings
      Joined(Header(3, 0xFFFFFFFF), Bytes(64)),           // claims four billion settings
      Joined(Bytes{'K', 'V', 'L', 'G'}, Bytes(bytes.begin() + 4, bytes.end())),
  };
  for (const Bytes& file : cases) EXPECT_FALSE(ParseLfoShapeFile(file)) << file.size();
}

// The first file ends right after a table length of 0, with three settings and no steps. It is
// still accepted, and the settings are not filled up to 14.
TEST(LfoShapeFile, WhatAFileLeavesOutOrCannotHoldTakesItsDefault) {
  ByteWriter noTable;
  noTable.WriteArray<double>(std::array{1.0, 0.5, 2.0});
  noTable.Write<std::uint32_t>(0);
  const Result<LfoShapeFile> short3 = ParseLfoShapeFile(Joined(Header(1, 3), noTable.Take()));
  ASSERT_TRUE(short3);
  EXPECT_EQ(short3->values, (std::vector{1.0, 0.5, 2.0}));
  EXPECT_FALSE(short3->table);
  EXPECT_EQ(short3->steps, kvnode::StepSeq());

  // Extra settings are stepped over; hostile steps are brought into range.
  ByteWriter extra;
  extra.WriteArray<double>(std::vector<double>(20, 0.5));
  extra.Write<std::uint32_t>(0);
  extra.Write<std::int32_t>(1000);
  extra.WriteArray<float>(std::vector<float>(32, 7.0f));
  extra.WriteBytes(Bytes(96, 200));
  // Of the 20 settings 14 are kept, but the other 48 bytes must be read past as well, or the table
  // length would be taken from the middle of a setting.
  const Result<LfoShapeFile> hostile = ParseLfoShapeFile(Joined(Header(3, 20), extra.Take()));
  ASSERT_TRUE(hostile);
  EXPECT_EQ(hostile->values.size(), 14u);
  EXPECT_EQ(hostile->steps.steps, kvnode::StepSeq::kMaxSteps);
  EXPECT_EQ(hostile->steps.value[0], 1.0f);
  EXPECT_EQ(hostile->steps.gate[0], 1);
  EXPECT_EQ(hostile->steps.ratchet[31], kvnode::StepSeq::kMaxRatchet);
}

}  // namespace
