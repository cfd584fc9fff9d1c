#pragma once

#include <span>

#include "ui/canvas.h"
#include "ui/image.h"

namespace ui {

/// An off-screen picture with depth and stencil, whose colours are premultiplied. Every call changes OpenGL's
/// bindings, so a canvas must be suspended around them.
class Framebuffer {
 public:
  explicit Framebuffer(Gpu& gpu) : gpu_(gpu) {}
  ~Framebuffer() { Release(); }
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  /// Keeps the contents when the size stays. False when the driver cannot make one of that size.
  bool SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  /// Also sets the viewport to the whole picture.
  void BindAndClear(Color color);
  /// Makes the picture fit to be shown much smaller than it is. Call after each change.
  void GenerateMipmaps();
  /// Copies the picture to the window's back buffer: the whole, or only these pixels, counted from the top left.
  void Present();
  void Present(std::span<const Rect> parts);
  /// Copies those pixels of a picture of the same size, counted from the top left.
  void CopyFrom(const Framebuffer& other, const Rect& pixels);
  /// Moves the rows of `pixels` `dy` rows down (up when negative) inside `pixels`: what is moved past its edge is lost,
  /// and the rows it leaves keep what they held.
  void MoveRows(const Rect& pixels, int dy);
  Image ReadPixels();
  /// The raw bytes of those pixels, counted from the top left, in OpenGL's order of rows: for comparing.
  std::vector<uint8_t> ReadBytes(const Rect& pixels);

  /// Trades pictures with `other`, made on the same graphics context.
  void Swap(Framebuffer& other);
  /// Lets the picture go; `SetSize` makes another.
  void Release();

  RenderTarget Target(Point origin, float scale) const;
  /// For `Canvas::FillWithTexture`.
  int Texture() const { return texture_; }
  /// The OpenGL name, to copy pixels into.
  unsigned Id() const { return framebuffer_; }

 private:
  Gpu& gpu_;
  int width_ = 0, height_ = 0;
  int texture_ = 0;
  unsigned framebuffer_ = 0, depthAndStencil_ = 0;
};

/// Leaves OpenGL to the code in its scope.
class SuspendedCanvas {
 public:
  explicit SuspendedCanvas(Canvas& canvas) : canvas_(canvas) { canvas_.Suspend(); }
  ~SuspendedCanvas() { canvas_.Resume(); }
  SuspendedCanvas(const SuspendedCanvas&) = delete;
  SuspendedCanvas& operator=(const SuspendedCanvas&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace ui
