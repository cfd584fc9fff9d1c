#pragma once

#include <memory>

#include "ui/gl/framebuffer.h"
#include "ui/viewport.h"

namespace ui {

class Scene;

/// Keeps a window's picture between frames, and repaints what has changed in it. Needs the window's context.
class Renderer {
 public:
  explicit Renderer(std::unique_ptr<Gpu> gpu);
  ~Renderer();

  /// Brings the picture up to date. False when there is none.
  bool Paint(Scene& scene, const Viewport& viewport, int width, int height);
  Framebuffer& Picture() { return picture_; }

 private:
  std::unique_ptr<Gpu> gpu_;
  Framebuffer picture_;
  Viewport viewport_;
};

}  // namespace ui
