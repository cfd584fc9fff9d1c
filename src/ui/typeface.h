#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/text.h"

namespace ui {

/// A shape in one of the embedded font files.
struct Glyph {
  uint8_t face = 0;
  uint16_t index = 0;
};

/// Steps through a line of text glyph by glyph. Lengths are for a text size of 1. Signs that the font lacks come from
/// the fallback font, and control characters count as spaces.
class GlyphRun {
 public:
  GlyphRun(std::string_view text, Font font) : text_(text), font_(font) {}

  /// Moves on to the next glyph; false at the end.
  bool Next();
  Glyph Current() const { return glyph_; }
  /// Where the current glyph starts, and where it ends.
  float Offset() const { return offset_; }
  float Width() const { return width_; }
  size_t BytesRead() const { return position_; }

 private:
  std::string_view text_;
  Font font_;
  size_t position_ = 0;
  Glyph glyph_;
  float offset_ = 0, width_ = 0;
};

/// The share of the text size that lies above the baseline.
float TextAscent();

struct GlyphBitmap {
  int left = 0, top = 0;  // from the pen's position on the baseline
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

/// `shift` moves the glyph right by a fraction of a pixel.
GlyphBitmap RasterizeGlyph(Glyph glyph, float sizePixels, float shift);

}  // namespace ui
