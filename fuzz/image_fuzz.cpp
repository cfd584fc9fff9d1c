#include <cstdlib>

#include "files/wavetables/image_wavetable.h"
#include "fuzz_input.h"

// Pictures and SVG drawings imported as wavetables: the step that reads the file's bytes into the picture that the
// tables are read from. The first byte picks the form, the layout and the colours. Reading a table from a picture is
// the same arithmetic on every picture of a size, a few million values whatever the file; its tests try the sizes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto planes =
      ReadImagePlanes(fuzz::Bytes(data + 1, size - 1), data[0] % 2 ? "a.svg" : "a.png", data[0] & 4, data[0] & 2);
  if (!planes) return 0;
  // What the tables are read from holds a value for each of its pixels; the table step puts each in range.
  for (const ImagePlane& plane : *planes) {
    if (plane.width < 2 || plane.height < 2 || plane.pixels.size() != std::size_t(plane.width) * plane.height)
      std::abort();
  }
  return 0;
}
