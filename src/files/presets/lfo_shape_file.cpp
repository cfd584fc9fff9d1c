/*
 * Writes one LFO's shape as a tagged binary record and reads it back. Both directions walk the
 * fields in one order: tag, version, LFO index, counted settings, table length, table, step
 * sequence. Reading from a path loads at most 1 MiB and hands the bytes to the parser; writing to
 * a path formats them first. The stored setting count lets the parser take fewer or more settings
 * than it knows.
 */
#include "files/presets/lfo_shape_file.h"

#include <algorithm>
#include <cmath>

#include "files/state/modulation_records.h"
#include "platform/files.h"

namespace {

using stored::u32;

constexpr std::string_view kMagic = "KVLF";
constexpr u32 kWrittenVersion = 3;
constexpr u32 kFirstVersionWithSteps = 2;
constexpr std::uint64_t kLargestFileBytes = 1 << 20;

Error Damaged() { return {"This LFO shape file is damaged."}; }

}  // namespace

Bytes FormatLfoShapeFile(const LfoShapeFile& file) {
  ByteWriter out;
  out.WriteText(kMagic);
  out.Write<u32>(kWrittenVersion);
  out.Write<u32>(file.lfoIndex);
  const auto count = std::min<std::size_t>(file.values.size(), kLfoShapeFileValues);
  out.Write<u32>(count);
  out.WriteArray<double>(std::span(file.values).first(count));
  out.Write<u32>(file.table ? kLfoTableSize : 0);
  if (file.table) out.WriteArray<float>(*file.table);
  stored::WriteStepSeqRecord(out, file.steps);
  return out.Take();
}

Result<LfoShapeFile> ParseLfoShapeFile(ByteSpan bytes) {
  ByteReader in(bytes);
  if (!in.Accept(kMagic)) return Error{"This is not an LFO shape file."};
  // Compared only with the first version that has steps, so a higher number than the one written
  // here is accepted and read by the same layout.
  const u32 version = in.Read<u32>();
  LfoShapeFile file;
  file.lfoIndex = static_cast<int>(in.Read<u32>());
  const u32 count = in.Read<u32>();
  file.values = in.ReadVector<double>(std::min<u32>(count, kLfoShapeFileValues));
  // Steps over the settings beyond those kept, so that the table length is read from the right
  // place: with a count of 20, 14 are read and 6 * 8 = 48 bytes are skipped.
  in.Skip((static_cast<std::int64_t>(count) - static_cast<std::int64_t>(file.values.size())) * 8);
  if (!in.Ok() || !std::ranges::all_of(file.values, [](double v) { return std::isfinite(v); })) return Damaged();

  if (in.Read<u32>() == kLfoTableSize && in.Has(kLfoTableSize, sizeof(float))) {
    LfoTable table;
    in.ReadArray(std::span(table));
    if (!std::ranges::all_of(table, [](float v) { return std::isfinite(v); })) return Damaged();
    file.table = table;
  }
  // A missing or short step sequence leaves the default pattern.
  constexpr std::size_t kStepSeqBytes = 4 + kvnode::StepSeq::kMaxSteps * (sizeof(float) + 3);
  if (version >= kFirstVersionWithSteps && in.Has(kStepSeqBytes)) file.steps = stored::ReadStepSeqRecord(in);
  return file;
}

Outcome WriteLfoShapeFile(const std::string& path, const LfoShapeFile& file) {
  return platform::WriteFileSafely(path, FormatLfoShapeFile(file));
}

Result<LfoShapeFile> ReadLfoShapeFile(const std::string& path) {
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestFileBytes);
  if (!bytes) return bytes.GetError();
  return ParseLfoShapeFile(*bytes);
}
