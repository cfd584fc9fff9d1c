#include "ui/layer.h"

#include "ui/canvas.h"
#include "ui/gl/framebuffer.h"

namespace ui {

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
    Canvas inner(canvas.GetGpu(), framebuffer.Target(pixels.TopLeft() * -1, scale), canvas.LargeLabels());
    draw(inner);
    picture.inputs = inputs;
  }
  canvas.FillWithTexture(pixels.Scaled(1 / scale), framebuffer.Texture(), 1);
}

}  // namespace ui
