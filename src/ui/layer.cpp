#include "ui/layer.h"

#include <algorithm>
#include <cmath>

#include "ui/canvas.h"
#include "ui/gl/framebuffer.h"
#include "ui/gl/gl.h"

namespace ui {
namespace {

constexpr int64_t kKeepIntervalMs = 250;

// The key of a drawing over what lies beneath it.
uint64_t KeyOf(std::string_view look, uint64_t beneath) {
  const uint64_t hash = std::hash<std::string_view>{}(look);
  return hash * 0x9e3779b97f4a7c15u ^ beneath;
}

}  // namespace

struct Layer::Picture {
  struct Inputs {
    uint64_t key = 0;
    Rect rect;
    float scale = 0;
    bool largeLabels = false;
    bool operator==(const Inputs&) const = default;
  };

  explicit Picture(Gpu& gpu) : framebuffer(gpu) {}

  Framebuffer framebuffer;
  Inputs inputs;
  uint64_t contents = 0;  // since it was last drawn
};

void Layer::Draw(Canvas& canvas, const Rect& rect, uint64_t key, const std::function<void(Canvas&)>& draw) const {
  if (!rect.Intersects(canvas.ClipRect())) return;
  const float scale = canvas.Scale();
  // On the window's own pixel grid, so that the picture is as sharp as direct drawing.
  const Rect pixels = rect.Scaled(scale).RoundedOut();
  Picture& picture = picture_.Get(canvas, canvas.GetGpu());
  Framebuffer& framebuffer = picture.framebuffer;

  if (const Picture::Inputs inputs{key, rect, scale, canvas.LargeLabels()}; inputs != picture.inputs) {
    const SuspendedCanvas suspended(canvas);
    if (!framebuffer.SetSize(static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()))) return;
    framebuffer.BindAndClear(kTransparent);
    RenderTarget target = framebuffer.Target(pixels.TopLeft() * -1, scale);
    target.beneathUnknown = true;
    Canvas inner(canvas.GetGpu(), target, canvas.LargeLabels());
    draw(inner);
    picture.inputs = inputs;
    picture.contents = Canvas::NewContents();
  }
  canvas.FillWithTexture(pixels.Scaled(1 / scale), framebuffer.Texture(), 1, 0, picture.contents);
}

struct KeptPixels::Picture {
  // Only copied into and shown: colour alone.
  explicit Picture(Gpu& gpu) : framebuffer(gpu, Framebuffer::Stencil::Lent) {}

  Framebuffer framebuffer;
  std::string look;
  uint64_t beneath = 0;
  Rect rect;
  uint64_t drawn = 0;  // the key of the drawing last drawn
  int64_t keptMs = INT64_MIN / 2;
};

void KeptPixels::Draw(Canvas& canvas, const Rect& rect, const Look& look, int64_t nowMs,
                      const std::function<void(Canvas&)>& draw, bool settled) const {
  const std::string& bytes = look.Bytes();
  const uint64_t beneath = canvas.DrawnBeneath(rect);
  // What a drawing after it finds here: the look, however it was drawn, beside what lies beneath, which it finds as
  // well. So a neighbour kept over it comes back whether this was shown from its pixels or drawn, here or in a repaint
  // that cut through it.
  const uint64_t shown = KeyOf(bytes, 0);
  if (beneath == 0) {
    const auto recorded = canvas.RecordAs(rect, shown);
    return draw(canvas);
  }
  Picture& picture = picture_.Get(canvas, canvas.GetGpu());
  const uint64_t key = KeyOf(bytes, beneath);
  if (picture.beneath == beneath && picture.rect == rect && picture.look == bytes) {
    canvas.FillWithKeptPixels(rect, picture.framebuffer.Texture(), shown);
    return;
  }
  {
    const auto recorded = canvas.RecordAs(rect, shown);
    draw(canvas);
  }
  // Where an opaque ground drawn later hides part of it, what lies beneath was drawn only around that ground, and the
  // pixels there are not what shows: the picture kept of it uncovered is left to serve once it shows whole again.
  if (std::ranges::any_of(canvas.GroundsAhead(), [&rect](const Rect& ground) { return ground.Intersects(rect); }))
    return;
  // Drawn the same twice in a row, it is likely to be drawn so again.
  const bool again = key == picture.drawn;
  picture.drawn = key;
  picture.beneath = 0;
  if (!settled || (!again && nowMs - picture.keptMs < kKeepIntervalMs && nowMs >= picture.keptMs)) return;

  const RenderTarget& target = canvas.Target();
  const Rect pixels = canvas.WholePixelsAround(rect).Scaled(target.scale).Moved(target.origin.x, target.origin.y);
  const int left = static_cast<int>(std::lround(pixels.left)), right = static_cast<int>(std::lround(pixels.right));
  const int top = target.height - static_cast<int>(std::lround(pixels.top));
  const int bottom = target.height - static_cast<int>(std::lround(pixels.bottom));
  const SuspendedCanvas suspended(canvas);
  if (!picture.framebuffer.SetSize(right - left, top - bottom)) return;
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture.framebuffer.Id());
  gl::glDisable(GL_SCISSOR_TEST);
  gl::glBlitFramebuffer(left, bottom, right, top, 0, 0, right - left, top - bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  picture.look = bytes;
  picture.beneath = beneath;
  picture.rect = rect;
  picture.drawn = 0;
  picture.keptMs = nowMs;
}

}  // namespace ui
