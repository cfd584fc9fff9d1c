#include "files/presets/preset_file.h"
#include "files/state/saved_state.h"
#include "fuzz_input.h"

// Preset files of every form, and the state that they hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto contents = OpenPreset(fuzz::Bytes(data, size))) (void)ReadSavedState(contents->chunk);
  return 0;
}
