#pragma once

#include <memory>

#include "base/bytes.h"
#include "base/result.h"
#include "files/state/matrix_state.h"

/// The compact form of the modulation that undo steps and matrix files hold.
Bytes WriteMatrixBlock(const MatrixState& matrix);

/// Reads a block of any version. What that version does not hold is taken from `current`, and so is the scale of a
/// tuning that is switched off.
Result<std::unique_ptr<MatrixState>> ReadMatrixBlock(ByteSpan block, const MatrixState& current);
