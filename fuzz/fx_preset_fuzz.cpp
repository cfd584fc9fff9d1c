/*
 * Reads the input as an effects preset against one constant default preset, shared by all runs.
 */
#include "files/presets/fx_preset_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FxPreset current;
  (void)ReadFxPreset(fuzz::Text(data, size), current);
  return 0;
}
