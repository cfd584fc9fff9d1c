/*
 * Reads the input as the text of a skin file.
 */
#include "editor/skins/skin_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)editor::ReadSkinFile(fuzz::Text(data, size));
  return 0;
}
