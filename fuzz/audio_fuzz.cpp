#include "files/audio/aiff_layout.h"
#include "files/audio/audio_file.h"
#include "fuzz_input.h"

// WAV, AIFF and AIFC, told apart by their contents, as the sampler and the library read them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSource file(fuzz::Bytes(data, size));
  (void)ReadWavLayout(file);
  (void)ReadAiffLayout(file);
  (void)DecodeAudio(file);
  return 0;
}
