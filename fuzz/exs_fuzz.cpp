/*
 * Reads the input as an EXS instrument, with samples supplied by FakeSources.
 */
#include "files/instruments/exs_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ReadExs(fuzz::Bytes(data, size), fuzz::FakeSources());
  return 0;
}
