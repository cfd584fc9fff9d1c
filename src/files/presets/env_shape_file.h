#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/result.h"
#include "model/shapes/envelope_shape.h"

// The .kvenv file: one drawn envelope, its nodes with their curves and labels, its sustain node and its loop.

inline constexpr std::string_view kEnvShapeExtension = "kvenv";

Bytes FormatEnvShapeFile(const MultiPointEnvData& shape);
/// Refuses a file of another kind, one cut short, one with fewer than 2 or more than 48 nodes, and one with a value
/// that is not finite or a node index or label out of range.
Result<MultiPointEnvData> ParseEnvShapeFile(ByteSpan bytes);

/// Through a temporary file, so that a failed write leaves the old file whole.
Outcome WriteEnvShapeFile(const std::string& path, const MultiPointEnvData& shape);
Result<MultiPointEnvData> ReadEnvShapeFile(const std::string& path);
