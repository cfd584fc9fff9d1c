#include <unistd.h>

#include <fstream>

#include "files/wavetables/image_wavetable.h"
#include "fuzz_input.h"

// Pictures and SVG drawings imported as wavetables, which are read from a file. The first byte picks the form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string folder = [] {
    std::string name = "/tmp/image-fuzz-XXXXXX";
    return std::string(mkdtemp(name.data()));
  }();
  const std::string path = folder + (data[0] % 2 ? "/a.svg" : "/a.png");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<float> table;
  (void)ImportImageAsWavetable(path, table, data[0] & 2);
  return 0;
}
