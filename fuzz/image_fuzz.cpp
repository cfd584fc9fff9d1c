#include "files/wavetables/image_wavetable.h"
#include "fuzz_input.h"

// Pictures and SVG drawings imported as wavetables. The first byte picks the form and the layout.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<float> table;
  (void)ReadImageAsWavetable(fuzz::Bytes(data + 1, size - 1), data[0] % 2 ? "a.svg" : "a.png", table, data[0] & 2);
  return 0;
}
