/*
 * Converts a drawn envelope to bytes and back, and stores them in a file. The order of the writes
 * is the format: magic, node count, the nodes, three node indices and the loop flag, and the
 * parser reads them in the same order. Writing forces the count and the indices into range, while
 * reading refuses a file where they lie outside it.
 */
#include "files/presets/env_shape_file.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

constexpr std::string_view kMagic = "KVENV1";
constexpr std::uint64_t kLargestFileBytes = 1 << 16;
constexpr u8 kLastLabel = static_cast<u8>(EnvStageLabel::R);

Error Damaged() { return {"This envelope shape file is damaged."}; }

bool IsNode(i32 index, int count) { return index >= 0 && index < count; }

}  // namespace

Bytes FormatEnvShapeFile(const MultiPointEnvData& shape) {
  const int count = std::clamp(shape.count, kMinEnvNodes, kMaxEnvNodes);
  // An index past the nodes would make the parser refuse the file: with 5 nodes, 9 is written as
  // 4.
  const auto index = [count](int i) { return static_cast<i32>(std::clamp(i, 0, count - 1)); };
  ByteWriter out;
  out.WriteText(kMagic);
  out.Write<u32>(static_cast<u32>(count));
  for (int i = 0; i < count; ++i) {
    const EnvNode& node = shape.nodes[static_cast<std::size_t>(i)];
    out.Write<float>(node.time);
    out.Write<float>(node.level);
    out.Write<float>(node.curve);
    out.Write<u8>(static_cast<u8>(node.label));
  }
  out.Write<i32>(index(shape.sustainIndex));
  out.Write<i32>(index(shape.loopStart));
  out.Write<i32>(index(shape.loopEnd));
  out.Write<u8>(shape.loopOn ? 1 : 0);
  return out.Take();
}

Result<MultiPointEnvData> ParseEnvShapeFile(ByteSpan bytes) {
  ByteReader in(bytes);
  if (!in.Accept(kMagic)) return Error{"This is not an envelope shape file."};
  const u32 count = in.Read<u32>();
  // Checked before the loop, because the count decides how far the node array is indexed.
  if (!in.Ok() || count < kMinEnvNodes || count > kMaxEnvNodes) return Damaged();
  MultiPointEnvData shape;
  shape.count = static_cast<int>(count);
  for (u32 i = 0; i < count; ++i) {
    EnvNode& node = shape.nodes[i];
    node.time = in.Read<float>();
    node.level = in.Read<float>();
    node.curve = in.Read<float>();
    const u8 label = in.Read<u8>();
    // The label is compared as a number before the cast, so that no value beyond the enum's last
    // one gets into the shape.
    if (!std::isfinite(node.time) || !std::isfinite(node.level) || !std::isfinite(node.curve) || label > kLastLabel)
      return Damaged();
    node.label = static_cast<EnvStageLabel>(label);
  }
  shape.sustainIndex = in.Read<i32>();
  shape.loopStart = in.Read<i32>();
  shape.loopEnd = in.Read<i32>();
  const u8 loopOn = in.Read<u8>();
  // This one test also covers the reads in the loop, so it counts on the reader remembering a
  // failure.
  if (!in.Ok() || loopOn > 1) return Damaged();
  for (const i32 index : {shape.sustainIndex, shape.loopStart, shape.loopEnd})
    if (!IsNode(index, shape.count)) return Damaged();
  shape.loopOn = loopOn == 1;
  return shape;
}

Outcome WriteEnvShapeFile(const std::string& path, const MultiPointEnvData& shape) {
  return platform::WriteFileSafely(path, FormatEnvShapeFile(shape));
}

Result<MultiPointEnvData> ReadEnvShapeFile(const std::string& path) {
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestFileBytes);
  if (!bytes) return bytes.GetError();
  return ParseEnvShapeFile(*bytes);
}
