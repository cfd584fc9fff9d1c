#pragma once

#include <nanovg.h>

#include <unordered_map>
#include <vector>

#include "ui/geometry.h"
#include "ui/typeface.h"

namespace ui {

/// A line of text; all lengths are pixels.
struct TextLine {
  std::string_view text;
  Font font;
  float size;
  Point origin;  // left end of the baseline, from the scene's (0, 0)
  Point offset;  // whole pixels from the viewport's corner to the scene's (0, 0)
  Rect clip;     // in the viewport
  Color color;
};

/// Draws text from a texture of glyphs. NanoVG's own text rounds every advance to a whole pixel, which spaces small
/// labels unevenly and makes widths depend on the scale; here glyphs are placed to a quarter of a pixel.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(NVGcontext* vg);

  void Draw(const TextLine& line);

 private:
  struct Entry {
    Rect quad;  // from the pen
    Rect texels;
  };

  const Entry& Find(Glyph glyph, int phase, const TextLine& line);
  Entry Store(const GlyphBitmap& bitmap, const TextLine& line);
  void Submit(const TextLine& line);

  NVGcontext* vg_;
  NVGparams& backend_;
  int texture_;
  std::vector<uint8_t> coverage_;
  std::unordered_map<uint64_t, Entry> entries_;
  int shelfX_ = 0, shelfTop_ = 0, shelfBottom_ = 0;
  std::vector<NVGvertex> vertices_;
};

}  // namespace ui
