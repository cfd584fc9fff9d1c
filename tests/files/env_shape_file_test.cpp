/*
 * Writes an envelope shape with a loop to its binary form and reads it back, then damages copies
 * of the same bytes one place at a time. Parsing must either give the whole shape or refuse it.
 * The offsets in the damage test follow from the layout: nodes start at byte 10 and take 13 bytes
 * each.
 */
#include "files/presets/env_shape_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// The nodes run forward in time, and the sustain and loop indices lie within the five in use, so
// that a refusal in the damage test comes from the damage.
MultiPointEnvData Swell() {
  MultiPointEnvData shape;
  shape.nodes[0] = {0, 0};
  shape.nodes[1] = {0.4f, 1, -0.5f, EnvStageLabel::A};
  shape.nodes[2] = {0.9f, 0.3f, 0.25f, EnvStageLabel::D};
  shape.nodes[3] = {1.5f, 0.3f, 0, EnvStageLabel::S};
  shape.nodes[4] = {2.5f, 0, 1, EnvStageLabel::R};
  shape.count = 5;
  shape.sustainIndex = 3;
  shape.loopStart = 1;
  shape.loopEnd = 2;
  shape.loopOn = true;
  return shape;
}

// Copies the bytes because a node's floats need not be aligned. The caller keeps four bytes free
// from the offset on.
void Patch(Bytes& bytes, std::size_t at, float value) { std::memcpy(bytes.data() + at, &value, sizeof value); }

TEST(EnvShapeFile, ASavedShapeComesBackTheSame) {
  const test::TempFolder folder;
  ASSERT_TRUE(WriteEnvShapeFile(folder / "swell.kvenv", Swell()));
  const Result<MultiPointEnvData> read = ReadEnvShapeFile(folder / "swell.kvenv");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->count, 5);
  // Nodes past the count are not compared.
  EXPECT_TRUE(std::equal(read->nodes.begin(), read->nodes.begin() + 5, Swell().nodes.begin()));
  EXPECT_EQ(read->sustainIndex, 3);
  EXPECT_EQ(read->loopStart, 1);
  EXPECT_EQ(read->loopEnd, 2);
  EXPECT_TRUE(read->loopOn);
  // Magic, count, 13 bytes a node, three indices and the loop switch.
  EXPECT_EQ(FormatEnvShapeFile(Swell()).size(), 6u + 4 + 5 * 13 + 12 + 1);
  // Writing leaves no temporary file behind in the folder.
  EXPECT_TRUE(platform::ListFiles(folder.Path(), ".tmp").empty());
}

TEST(EnvShapeFile, DamageRefusesTheWholeFile) {
  const Bytes good = FormatEnvShapeFile(Swell());
  // Works on a copy, so one damage does not carry over into the next case.
  const auto withByte = [&](std::size_t at, std::uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  Bytes nanLevel = good;
  // Byte 27 is the second float, the level, of node 1; byte 36 below is the first float, the time,
  // of node 2.
  Patch(nanLevel, 10 + 13 + 4, std::numeric_limits<float>::quiet_NaN());
  Bytes infTime = good;
  Patch(infTime, 10 + 2 * 13, std::numeric_limits<float>::infinity());
  const Bytes cases[] = {
      Bytes(good.begin(), good.end() - 1),  // cut before the loop switch
      Bytes(good.begin(), good.begin() + 40),
      withByte(6, 1),                   // one node
      withByte(6, 49),                  // more than 48
      withByte(9, 0xFF),                // four billion
      withByte(10 + 12, 5),             // a label past R
      withByte(good.size() - 13, 5),    // the sustain past the last node
      withByte(good.size() - 5, 0xFF),  // a negative loop end
      withByte(good.size() - 1, 2),
      nanLevel,
      infTime,
      Bytes{'K', 'V', 'L', 'F'},
      Bytes{},
  };
  for (const Bytes& bytes : cases) EXPECT_FALSE(ParseEnvShapeFile(bytes)) << bytes.size();
  // Two messages are told apart: data without the file's magic is another kind of file, while a
  // good magic with bad contents is damage.
  EXPECT_EQ(ParseEnvShapeFile(Bytes{'K', 'V'}).GetError().message, "This is not an envelope shape file.");
  EXPECT_EQ(ParseEnvShapeFile(cases[0]).GetError().message, "This envelope shape file is damaged.");
}

}  // namespace
