/*
 * Wraps a matrix block in a short header on writing, and on reading checks that header before the
 * block's own reader sees the bytes.
 */
#include "files/presets/matrix_file.h"

#include "files/state/matrix_block.h"

namespace {

constexpr std::string_view kTag = "KVMX";
constexpr std::uint32_t kVersion = 1, kLargestBlock = 16 << 20;

Error Damaged() { return Error{"Unable to load: corrupted or incompatible file."}; }

}  // namespace

Bytes WriteMatrixFile(const MatrixState& matrix) {
  const Bytes block = WriteMatrixBlock(matrix);
  ByteWriter out;
  out.WriteText(kTag);
  out.Write<std::uint32_t>(kVersion);
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(block.size()));
  out.WriteBytes(block);
  return out.Take();
}

Result<std::unique_ptr<MatrixState>> ReadMatrixFile(ByteSpan file, const MatrixState& current) {
  ByteReader in(file);
  if (!in.Accept(kTag)) return Damaged();
  const auto version = in.Read<std::uint32_t>();
  const auto length = in.Read<std::uint32_t>();
  // The length must match what is left exactly, so trailing bytes are refused as well as missing
  // ones: after the 12 header bytes, a file of 112 bytes must state 100.
  if (!in.Ok() || version != kVersion || length == 0 || length > kLargestBlock || in.Remaining() != length)
    return Damaged();
  Result<std::unique_ptr<MatrixState>> matrix = ReadMatrixBlock(in.ReadBytes(length), current);
  if (!matrix) return Damaged();
  return matrix;
}
