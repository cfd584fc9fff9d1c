/*
 * Draws lines of text as textured quads, rasterising each glyph into one shared alpha texture when
 * it is first needed. `Draw` places the glyphs of a line and gets each from `Find`, which calls
 * `Store` for those not yet cached. The quads gather in `vertices_` until `Submit` hands them to
 * NanoVG's backend with the line's colour and clip, so they must not outlast the line. When the
 * texture is full, what is queued is drawn and the cache starts again from empty.
 */
#include "ui/gl/glyph_atlas.h"

#include "ui/gl/paint_converter.h"

namespace ui {
namespace {

constexpr int kSide = 1024;
constexpr int kPhases = 4;
constexpr float kSizeSteps = 16;  // per pixel
// Text of this size or larger is not drawn at all.
constexpr float kMaxSizePixels = 400;

// Blending is not done in linear light, which makes thin light strokes on a dark ground look thinner still.
uint8_t Strengthened(uint8_t coverage) {
  // An exponent below 1 raises the middle and keeps the ends: 64 becomes 90, while 0 and 255 stay.
  constexpr float kGamma = 0.75f;
  return static_cast<uint8_t>(std::lround(255 * std::pow(coverage / 255.0f, kGamma)));
}

}  // namespace

// `coverage_` mirrors the texture in memory: `Store` writes a glyph there and then uploads that
// part.
GlyphAtlas::GlyphAtlas(NVGcontext* vg)
    : vg_(vg),
      backend_(*nvgInternalParams(vg)),
      texture_(
          backend_.renderCreateTexture(backend_.userPtr, NVG_TEXTURE_ALPHA, kSide, kSide, NVG_IMAGE_NEAREST, nullptr)),
      coverage_(kSide * kSide) {}

void GlyphAtlas::Draw(const TextLine& line) {
  const float baseline = std::round(line.origin.y) + line.offset.y;
  const bool inSight = baseline + line.size > line.clip.top && baseline - line.size < line.clip.bottom;
  // Written as a negated range so that a size that is not a number is refused too.
  if (!inSight || !(line.size > 0 && line.size < kMaxSizePixels) || !std::isfinite(line.origin.x)) return;

  for (GlyphRun run(line.text, line.font); run.Next();) {
    // Rounds to a quarter pixel, then splits off the whole pixel: 10.3 becomes 10.25, which is
    // pixel 10 and phase 1. Rounding down keeps the phase within 0 to 3 left of zero as well:
    // -0.25 is pixel -1 and phase 3. The offset is left out because whole pixels do not change the
    // phase.
    const float x = std::round((line.origin.x + run.Offset() * line.size) * kPhases) / kPhases;
    const float pixel = std::floor(x);
    const Entry& entry = Find(run.Current(), static_cast<int>((x - pixel) * kPhases), line);
    const Rect q = entry.quad.Moved(pixel + line.offset.x, baseline), t = entry.texels.Scaled(1.0f / kSide);
    if (!q.Intersects(line.clip)) continue;
    const NVGvertex topLeft{q.left, q.top, t.left, t.top}, bottomRight{q.right, q.bottom, t.right, t.bottom};
    const NVGvertex topRight{q.right, q.top, t.right, t.top}, bottomLeft{q.left, q.bottom, t.left, t.bottom};
    vertices_.insert(vertices_.end(), {topLeft, bottomRight, topRight, topLeft, bottomLeft, bottomRight});
  }
  Submit(line);
}

const GlyphAtlas::Entry& GlyphAtlas::Find(Glyph glyph, int phase, const TextLine& line) {
  const float steps = std::round(line.size * kSizeSteps);
  // From the top: size in sixteenths of a pixel, phase from bit 24, face from bit 16, glyph index
  // below. A size of 13.03 gives 208 steps and shares the glyphs of 13.
  const uint64_t key =
      static_cast<uint64_t>(steps) << 32 | static_cast<uint64_t>(phase << 24 | glyph.face << 16) | glyph.index;
  if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
  const Entry entry = Store(RasterizeGlyph(glyph, steps / kSizeSteps, static_cast<float>(phase) / kPhases), line);
  // Inserted only after `Store` has returned, since that may clear the map. Later insertions do
  // not move the entry, so the reference holds until the next clearing.
  return entries_[key] = entry;
}

GlyphAtlas::Entry GlyphAtlas::Store(const GlyphBitmap& bitmap, const TextLine& line) {
  // A glyph without coverage, or too large for the texture, gets a default entry. It takes no
  // room, and `Find` remembers it like any other.
  if (bitmap.coverage.empty() || std::max(bitmap.width, bitmap.height) > kSide) return {};
  // Glyphs fill a shelf from left to right; the next shelf starts below the tallest glyph so far.
  // At 1000, a glyph 30 wide would end at 1030, past 1024, and so moves down.
  if (shelfX_ + bitmap.width > kSide) {
    shelfX_ = 0;
    shelfTop_ = shelfBottom_;
  }
  if (shelfTop_ + bitmap.height > kSide) {
    // Full: draw all that relies on the present contents, then start afresh.
    Submit(line);
    // `Submit` only queues triangles, which read the texture when they are drawn. Ending the frame
    // draws them before new glyphs overwrite the old ones.
    nvgEndFrame(vg_);
    entries_.clear();
    shelfX_ = shelfTop_ = shelfBottom_ = 0;
  }
  for (int y = 0; y < bitmap.height; ++y) {
    const auto row = bitmap.coverage.begin() + y * bitmap.width;
    std::transform(row, row + bitmap.width, coverage_.begin() + (shelfTop_ + y) * kSide + shelfX_, Strengthened);
  }
  // The backend takes the whole image and finds the changed rectangle in it, hence no offset on
  // the pointer.
  backend_.renderUpdateTexture(backend_.userPtr, texture_, shelfX_, shelfTop_, bitmap.width, bitmap.height,
                               coverage_.data());

  const Entry entry{Rect::Sized(bitmap.left, bitmap.top, bitmap.width, bitmap.height),
                    Rect::Sized(shelfX_, shelfTop_, bitmap.width, bitmap.height)};
  shelfX_ += bitmap.width;
  shelfBottom_ = std::max(shelfBottom_, shelfTop_ + bitmap.height);
  return entry;
}

void GlyphAtlas::Submit(const TextLine& line) {
  if (vertices_.empty()) return;
  NVGpaint paint = nvgImagePattern(vg_, 0, 0, kSide, kSide, 0, texture_, 1);
  paint.innerColor = paint.outerColor = ToNvg(line.color);
  // NanoVG describes a clip by its centre and half its size: 10 to 110 across becomes centre 60,
  // extent 50.
  NVGscissor scissor{{1, 0, 0, 1, line.clip.CentreX(), line.clip.CentreY()},
                     {line.clip.Width() / 2, line.clip.Height() / 2}};
  const NVGcompositeOperationState over{NVG_ONE, NVG_ONE_MINUS_SRC_ALPHA, NVG_ONE, NVG_ONE_MINUS_SRC_ALPHA};
  backend_.renderTriangles(backend_.userPtr, &paint, over, &scissor, vertices_.data(),
                           static_cast<int>(vertices_.size()), 1);
  vertices_.clear();
}

}  // namespace ui
