/*
 * Reads the input as the text of a TUN tuning file.
 */
#include "files/tunings/tun_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ParseTun(fuzz::Text(data, size));
  return 0;
}
