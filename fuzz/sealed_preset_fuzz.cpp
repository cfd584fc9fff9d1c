#include <zlib.h>

#include "files/presets/preset_file.h"
#include "files/state/saved_state.h"
#include "fuzz_input.h"

// What lies behind a sealed preset's checksum: its metadata and its compressed state. The input is the file between
// its tag and its checksum, which this seals, so that the fuzzer's changes reach the readers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kTag = "KVXE1";
  Bytes file(kTag.begin(), kTag.end());
  file.insert(file.end(), data, data + size);
  const auto checksum = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), file.data(), file.size()));
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(checksum >> shift));
  if (const auto contents = OpenPreset(file)) (void)ReadSavedState(contents->chunk);
  return 0;
}
