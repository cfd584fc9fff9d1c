/*
 * Reads the input as a sampler preset and drops the result.
 */
#include "files/state/sampler_preset.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ReadSamplerPreset(fuzz::Bytes(data, size));
  return 0;
}
