/*
 * Reads the input as a preset index, passing /nonexistent as the folder.
 */
#include "files/presets/preset_index_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ReadPresetIndexFile(fuzz::Bytes(data, size), "/nonexistent");
  return 0;
}
