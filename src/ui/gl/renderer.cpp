#include "ui/gl/renderer.h"

#include "ui/gl/gl.h"
#include "ui/gl/gpu.h"
#include "ui/scene.h"

namespace ui {
namespace {

void ClearToBlack(const RenderTarget& target) {
  const Rect& pixels = target.pixels;
  gl::glEnable(GL_SCISSOR_TEST);
  gl::glScissor(static_cast<int>(pixels.left), target.height - static_cast<int>(pixels.bottom),
                static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()));
  gl::glClearColor(0, 0, 0, 1);
  gl::glClear(GL_COLOR_BUFFER_BIT);
  gl::glDisable(GL_SCISSOR_TEST);
}

}  // namespace

Renderer::Renderer(std::unique_ptr<Gpu> gpu) : gpu_(std::move(gpu)), picture_(*gpu_) {}

Renderer::~Renderer() = default;

bool Renderer::Paint(Scene& scene, const Viewport& viewport, int width, int height) {
  gpu_->CollectGarbage();
  if (width != picture_.Width() || height != picture_.Height() || viewport != viewport_) {
    if (!picture_.SetSize(width, height)) return false;
    picture_.BindAndClear(kBlack);
    viewport_ = viewport;
    scene.InvalidateAll();
  }

  const RenderTarget whole = picture_.Target(viewport.origin, viewport.scale);
  const DirtyRegion dirty = scene.TakeDirty();
  for (const Rect& rect : dirty.Rects()) {
    RenderTarget target = whole;
    target.pixels = viewport.ToPixels(rect).Intersection(whole.pixels);
    target.whole = whole.pixels;
    if (target.pixels.IsEmpty()) continue;
    Canvas canvas(*gpu_, target, scene.LargeLabels());
    ClearToBlack(target);
    scene.Draw(canvas);
  }
  return true;
}

}  // namespace ui
