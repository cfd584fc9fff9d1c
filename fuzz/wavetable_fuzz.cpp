/*
 * Decodes the input as a wavetable file, read through a ByteSource.
 */
#include "files/wavetables/wavetable_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)DecodeWavetable(ByteSource(fuzz::Bytes(data, size)));
  return 0;
}
