#pragma once

#include <memory>

#include "base/bytes.h"
#include "base/result.h"
#include "files/state/matrix_state.h"

/// A matrix file: "KVMX", version 1, the block's length and the matrix block.
Bytes WriteMatrixFile(const MatrixState& matrix);
/// What the block does not hold is taken from `current`. A file that is damaged, cut short or claims a block of more
/// than 16 MiB is refused.
Result<std::unique_ptr<MatrixState>> ReadMatrixFile(ByteSpan file, const MatrixState& current);
