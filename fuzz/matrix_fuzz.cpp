#include "files/presets/matrix_file.h"
#include "files/state/matrix_block.h"
#include "fuzz_input.h"

// The matrix block of states and undo steps, and matrix preset files. The first byte picks which.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MatrixState current;
  if (size == 0) return 0;
  const ByteSpan bytes = fuzz::Bytes(data + 1, size - 1);
  data[0] % 2 ? (void)ReadMatrixFile(bytes, current) : (void)ReadMatrixBlock(bytes, current);
  return 0;
}
