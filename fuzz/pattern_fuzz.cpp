#include "files/presets/arp_lane_text.h"
#include "files/presets/arp_pattern_text.h"
#include "fuzz_input.h"

// Pattern files, and the lanes of a pattern that effects presets hold as text (the first byte picks the lane).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ParseArpPattern(fuzz::Text(data, size));
  if (size == 0) return 0;
  ArpPattern pattern;
  ReadArpLaneText(fuzz::Text(data + 1, size - 1), static_cast<ArpTextLane>(data[0] % 10), pattern);
  return 0;
}
