#pragma once

#include <span>

#include "ui/canvas.h"
#include "ui/image.h"

namespace ui {

/// A depth and stencil buffer that pictures draw with in turn, for pictures each of whose drawings clears what it draws
/// over first: a picture kept to be shown needs none of its own. It keeps its name while its size changes, so the
/// pictures it is lent to see the new one.
class DepthStencil {
 public:
  DepthStencil() = default;
  ~DepthStencil();
  DepthStencil(const DepthStencil&) = delete;
  DepthStencil& operator=(const DepthStencil&) = delete;

  /// Keeps the contents when the size stays. A size of 0 frees the storage.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned Id() const { return renderbuffer_; }

 private:
  unsigned renderbuffer_ = 0;
  int width_ = 0, height_ = 0;
};

/// An off-screen picture whose colours are premultiplied, with depth and stencil of its own or lent
/// (`Stencil::Lent`: none until `DrawWith`, as a picture only copied into and shown needs). Every call changes
/// OpenGL's bindings, so a canvas must be suspended around them.
class Framebuffer {
 public:
  enum class Stencil { Own, Lent };

  explicit Framebuffer(Gpu& gpu, Stencil stencil = Stencil::Own) : gpu_(gpu), ownsStencil_(stencil == Stencil::Own) {}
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
  /// For a picture whose stencil is lent: draws with `shared` from now on, until another is lent.
  void DrawWith(const DepthStencil& shared);
  /// Gives back what `DrawWith` lent: the picture is only shown or copied from now on.
  void GiveBackStencil();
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
  bool ownsStencil_ = true;
  unsigned lent_ = 0;  // the depth and stencil lent that is attached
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
