#include "files/state/matrix_block.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MatrixState current;
  (void)ReadMatrixBlock(fuzz::Bytes(data, size), current);
  return 0;
}
