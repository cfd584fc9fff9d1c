/*
 * Reads the input as dspreset text, with samples supplied from memory by FakeSources.
 */
#include "files/instruments/dspreset_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ReadDspreset(fuzz::Text(data, size), fuzz::FakeSources());
  return 0;
}
