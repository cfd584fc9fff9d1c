#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/jpeg_tables.h"
#include "files/wavetables/image_wavetable.h"
#include "files/wavetables/svg_drawing.h"
#include "files/wavetables/svg_raster.h"
#include "fuzz_input.h"

namespace {

/// How much smaller than for a table a drawing is painted here. The painter takes the same course at every size, which
/// its tests try; at the full size of about a million pixels, each drawing would take a hundred times as long.
constexpr int kPaintReduction = 16;

/// A picture is decoded pixel by pixel the same way at every size, and a file of a few bytes may claim millions of
/// them: the fuzzer soon found such headers, and spent a second on each. Pictures that claim more than this are left
/// to the tests.
constexpr std::int64_t kMostPixels = 1 << 16;

bool ClaimsManyPixels(ByteSpan bytes) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int width = 0, height = 0, channels = 0;
  // The reader checks a JPEG's tables before the decoder sees them, and so must this.
  return JpegTablesFit(bytes.first(length)) && stbi_info_from_memory(data, length, &width, &height, &channels) &&
         std::int64_t{width} * height > kMostPixels;
}

void CheckPlane(int width, int height, const std::vector<float>& pixels) {
  if (width < 2 || height < 2 || pixels.size() != std::size_t(width) * height) std::abort();
}

}  // namespace

// Pictures and SVG drawings imported as wavetables: the step that reads the file's bytes into the picture that the
// tables are read from. The first byte picks the form, the layout and the colours. Reading a table from a picture is
// the same arithmetic on every picture of a size, a few million values whatever the file; its tests try the sizes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool svg = data[0] % 2, rgb = data[0] & 4, polar = data[0] & 2;
  const ByteSpan bytes = fuzz::Bytes(data + 1, size - 1);
  if (svg) {
    const auto drawing = ParseSvg(AsText(bytes));
    if (!drawing) return 0;
    const auto [width, height] = SvgPaintSize(*drawing, polar);
    if (width < 2 || height < 2 || width > 2048 || height > 2048) std::abort();
    const int paintedWidth = std::max(2, width / kPaintReduction),
              paintedHeight = std::max(2, height / kPaintReduction);
    const auto image = RasteriseSvg(*drawing, paintedWidth, paintedHeight, rgb);
    if (!image) return 0;
    CheckPlane(image->width, image->height, image->alpha);
    if (rgb)
      for (const auto* plane : {&image->red, &image->green, &image->blue})
        CheckPlane(image->width, image->height, *plane);
    return 0;
  }
  if (ClaimsManyPixels(bytes)) return 0;
  // A picture's bytes that hold a drawing are painted as one, at the same reduced size.
  const auto planes = ReadImagePlanes(bytes, "a.png", rgb, polar, kPaintReduction);
  if (!planes) return 0;
  // What the tables are read from holds a value for each of its pixels; the table step puts each in range.
  for (const ImagePlane& plane : *planes) CheckPlane(plane.width, plane.height, plane.pixels);
  return 0;
}
