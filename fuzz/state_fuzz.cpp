/*
 * Reads the input directly as a saved state, without a preset around it.
 */
#include "files/state/saved_state.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ReadSavedState(fuzz::Bytes(data, size));
  return 0;
}
