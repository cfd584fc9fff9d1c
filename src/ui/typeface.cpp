/*
 * Turns text into placed glyphs, and glyphs into coverage bitmaps, with stb_truetype and three
 * embedded fonts. `GlyphRun::Next` picks a face and glyph for each character and moves the pen on
 * in lengths for a text size of 1. `RasterizeGlyph` takes the same glyph and scales it by the same
 * face's `unitsToSize`, so measured and drawn text agree.
 */
#include "ui/typeface.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <array>

#include "base/text.h"

// The font files, placed in the program by the build.
extern "C" const unsigned char kRegularFontFile[], kBoldFontFile[], kFallbackFontFile[];

namespace ui {
namespace {

enum FaceId : uint8_t { kRegularFace, kBoldFace, kFallbackFace };

struct Face {
  explicit Face(const unsigned char* file) {
    stbtt_InitFont(&info, file, 0);
    unitsToSize = stbtt_ScaleForPixelHeight(&info, 1);
    // Codes below 32 take the space's glyph: a tab (9) is looked up as 32.
    for (size_t c = 0; c < asciiGlyphs.size(); ++c) asciiGlyphs[c] = Search(std::max<char32_t>(c, U' '));
  }

  uint16_t Search(char32_t c) const { return static_cast<uint16_t>(stbtt_FindGlyphIndex(&info, static_cast<int>(c))); }
  uint16_t Find(char32_t c) const { return c < asciiGlyphs.size() ? asciiGlyphs[c] : Search(c); }

  stbtt_fontinfo info{};
  float unitsToSize;
  std::array<uint16_t, 128> asciiGlyphs;
};

const Face& FaceOf(uint8_t id) {
  // In the order of `FaceId`, which indexes it; built once, at the first call.
  static const Face faces[] = {Face(kRegularFontFile), Face(kBoldFontFile), Face(kFallbackFontFile)};
  return faces[id];
}

Glyph FindGlyph(char32_t character, Font font) {
  const uint8_t face = font == Font::Bold ? kBoldFace : kRegularFace;
  // Index 0 means that the font lacks the character. If the fallback lacks it too, index 0 stays
  // and gives that font's missing-glyph shape.
  if (const uint16_t index = FaceOf(face).Find(character)) return {face, index};
  return {kFallbackFace, FaceOf(kFallbackFace).Find(character)};
}

}  // namespace

bool GlyphRun::Next() {
  if (position_ >= text_.size()) return false;
  const Glyph previous = glyph_;
  std::string_view rest = text_.substr(position_);
  glyph_ = FindGlyph(TakeCodePoint(rest), font_);
  const Face& face = FaceOf(glyph_.face);

  // Kerning pairs hold within one font only, and before the first glyph `previous` is just the
  // default.
  const bool kerned = position_ > 0 && previous.face == glyph_.face;
  const int kerning = kerned ? stbtt_GetGlyphKernAdvance(&face.info, previous.index, glyph_.index) : 0;
  int advance = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyph_.index, &advance, nullptr);
  // With a width of 1.2, kerning of -0.05 and an advance of 0.6, the glyph starts at 1.15 and ends
  // at 1.75.
  offset_ = width_ + static_cast<float>(kerning) * face.unitsToSize;
  width_ = offset_ + static_cast<float>(advance) * face.unitsToSize;
  position_ = text_.size() - rest.size();
  return true;
}

float TextAscent() {
  const Face& face = FaceOf(kRegularFace);
  int ascent = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, nullptr, nullptr);
  return static_cast<float>(ascent) * face.unitsToSize;
}

GlyphBitmap RasterizeGlyph(Glyph glyph, float sizePixels, float shift) {
  const Face& face = FaceOf(glyph.face);
  const float scale = face.unitsToSize * sizePixels;
  GlyphBitmap bitmap;
  int right = 0, bottom = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&face.info, glyph.index, scale, scale, shift, 0, &bitmap.left, &bitmap.top, &right,
                                  &bottom);
  bitmap.width = right - bitmap.left;
  bitmap.height = bottom - bitmap.top;
  bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
  // Needs the same scale and shift as the box above, or the shape would not fit it.
  stbtt_MakeGlyphBitmapSubpixel(&face.info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                                scale, shift, 0, glyph.index);
  return bitmap;
}

}  // namespace ui
