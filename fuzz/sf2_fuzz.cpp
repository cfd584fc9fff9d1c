#include "files/instruments/sf2_reader.h"
#include "fuzz_input.h"

// The first byte picks the preset, as the sub-instrument menu does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  (void)ReadSf2(ByteSource(fuzz::Bytes(data + 1, size - 1)), data[0] % 8, fuzz::FakeSources());
  return 0;
}
