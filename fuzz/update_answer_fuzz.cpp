#include "files/library/update_check.h"
#include "fuzz_input.h"

// The update server's answer, which comes from the network.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ParseUpdateAnswer(fuzz::Text(data, size));
  return 0;
}
