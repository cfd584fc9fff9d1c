/*
 * Tries the same text twice: whole as a transform, then as a drawing, which is painted at 64 by 64
 * only if it parses.
 */
#include "files/wavetables/svg_drawing.h"
#include "files/wavetables/svg_outline.h"
#include "files/wavetables/svg_raster.h"
#include "fuzz_input.h"

// SVG drawings as wavetables read and paint them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  (void)svg::ParseTransform(text);
  if (const auto drawing = ParseSvg(text)) (void)RasteriseSvg(*drawing, 64, 64);
  return 0;
}
