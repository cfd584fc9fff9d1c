#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "model/shapes/lfo_table.h"
#include "model/shapes/step_seq.h"

// The .kvlfo file: one LFO's settings, its drawn table and its step sequence.

inline constexpr std::string_view kLfoShapeExtension = "kvlfo";
/// The settings of an LFO that the file holds, in their order there.
inline constexpr int kLfoShapeFileValues = 14;

struct LfoShapeFile {
  /// The LFO that the file was saved from; only informative.
  int lfoIndex = 0;
  /// The first settings, all finite. Those that a file leaves out take their defaults.
  std::vector<double> values;
  /// Files may hold no table: the LFO keeps its own.
  std::optional<LfoTable> table;
  /// The default pattern for files older than step sequences.
  kvnode::StepSeq steps;
};

Bytes FormatLfoShapeFile(const LfoShapeFile& file);
/// Fails on a file that is cut short in its settings, or has a setting or a table value that is not finite.
Result<LfoShapeFile> ParseLfoShapeFile(ByteSpan bytes);

Outcome WriteLfoShapeFile(const std::string& path, const LfoShapeFile& file);
Result<LfoShapeFile> ReadLfoShapeFile(const std::string& path);
