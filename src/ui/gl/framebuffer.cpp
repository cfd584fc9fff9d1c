/*
 * Keeps a picture as a NanoVG image attached to an OpenGL framebuffer, and the depth and stencil
 * storage that several pictures can use in turn. A picture exists once SetSize has returned true,
 * and its texture handle stands for the whole of it when it is released. Rectangles come in
 * counted from the top left while OpenGL counts rows from the bottom, so the copies turn them over
 * with the picture's height. They also switch the scissor test off and leave framebuffer 0 bound,
 * so code that draws next must bind its own target.
 */
#include "ui/gl/framebuffer.h"

#include <algorithm>
#include <cstdlib>

#include "ui/gl/gl.h"
#include "ui/gl/gpu.h"
#include "ui/gl/vector_backend.h"

namespace ui {

DepthStencil::~DepthStencil() {
  if (renderbuffer_) gl::glDeleteRenderbuffers(1, &renderbuffer_);
}

void DepthStencil::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // Compared after the clamping, so a negative size counts as 0. The first call goes on even for
  // size 0, as there is no name yet.
  if (renderbuffer_ && width == width_ && height == height_) return;
  if (!renderbuffer_) gl::glGenRenderbuffers(1, &renderbuffer_);
  gl::glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
  gl::glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  gl::glBindRenderbuffer(GL_RENDERBUFFER, 0);
  width_ = width;
  height_ = height;
}

bool Framebuffer::SetSize(int width, int height) {
  if (framebuffer_ && width == width_ && height == height_) return true;
  // The old picture goes before the new size is checked, so a size of 0 or a failure leaves none
  // at all, not the previous one.
  Release();
  if (width <= 0 || height <= 0) return false;

  // The flags tell NanoVG that the rows run from the bottom, as OpenGL draws them, and that the
  // colours are already multiplied by alpha. A result of 0 means that no image was made.
  texture_ = nvgCreateImageRGBA(gpu_.Vg(), width, height, NVG_IMAGE_FLIPY | NVG_IMAGE_PREMULTIPLIED, nullptr);
  if (!texture_) return false;
  if (ownsStencil_) {
    gl::glGenRenderbuffers(1, &depthAndStencil_);
    gl::glBindRenderbuffer(GL_RENDERBUFFER, depthAndStencil_);
    gl::glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  }
  gl::glGenFramebuffers(1, &framebuffer_);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             gl::TextureOfImage(gpu_.Vg(), texture_), 0);
  if (ownsStencil_)
    gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthAndStencil_);
  if (gl::glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Works on a half-made picture because Release goes by the texture, which exists by now. The
    // size is recorded only after this check, so a failed size is never taken for the current one.
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void Framebuffer::Release() {
  if (!texture_) return;
  gl::glDeleteFramebuffers(1, &framebuffer_);
  if (depthAndStencil_) gl::glDeleteRenderbuffers(1, &depthAndStencil_);
  nvgDeleteImage(gpu_.Vg(), texture_);
  // What was lent is only forgotten here, since the DepthStencil that lent it deletes it.
  framebuffer_ = depthAndStencil_ = lent_ = 0;
  texture_ = width_ = height_ = 0;
}

void Framebuffer::Swap(Framebuffer& other) {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(texture_, other.texture_);
  std::swap(framebuffer_, other.framebuffer_);
  std::swap(depthAndStencil_, other.depthAndStencil_);
  std::swap(ownsStencil_, other.ownsStencil_);
  // Goes along with the framebuffer, because it records what is attached to that one.
  std::swap(lent_, other.lent_);
}

void Framebuffer::DrawWith(const DepthStencil& shared) {
  // Attaching is skipped when this buffer is attached already. A shared buffer that has never been
  // sized has the name 0, which equals `lent_` while nothing is lent, so that does nothing either.
  if (ownsStencil_ || !framebuffer_ || lent_ == shared.Id()) return;
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, shared.Id());
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lent_ = shared.Id();
}

void Framebuffer::GiveBackStencil() {
  if (!lent_) return;
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lent_ = 0;
}

void Framebuffer::BindAndClear(Color color) {
  const NVGcolor fill = ToNvg(Premultiplied(color));
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::glViewport(0, 0, width_, height_);
  // glClear obeys the scissor box and the depth mask, so a setting left by earlier drawing would
  // leave part of the picture or its depth uncleared.
  gl::glDisable(GL_SCISSOR_TEST);
  gl::glDepthMask(GL_TRUE);
  gl::glClearColor(fill.r, fill.g, fill.b, fill.a);
  gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Framebuffer::GenerateMipmaps() {
  gl::glActiveTexture(GL_TEXTURE0);
  gl::glBindTexture(GL_TEXTURE_2D, gl::TextureOfImage(gpu_.Vg(), texture_));
  // One halving, with the filter's own 2 x 2 taps on top, averages up to 4 x 4 texels without blurring.
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
}

void Framebuffer::Present() {
  const Rect whole(0, 0, static_cast<float>(width_), static_cast<float>(height_));
  Present({&whole, 1});
}

void Framebuffer::Present(std::span<const Rect> parts) {
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl::glDisable(GL_SCISSOR_TEST);
  for (const Rect& part : parts) {
    const int left = static_cast<int>(part.left), right = static_cast<int>(part.right);
    // In a picture 100 rows high, a part from row 10 to row 30 becomes OpenGL's rows 70 to 90.
    // Fractions are cut off, so the parts should have whole coordinates.
    const int bottom = height_ - static_cast<int>(part.bottom), top = height_ - static_cast<int>(part.top);
    gl::glBlitFramebuffer(left, bottom, right, top, left, bottom, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::CopyFrom(const Framebuffer& other, const Rect& pixels) {
  const int left = static_cast<int>(pixels.left), right = static_cast<int>(pixels.right);
  // One height turns the rows over for both pictures, which is why they must be of the same size.
  const int bottom = height_ - static_cast<int>(pixels.bottom), top = height_ - static_cast<int>(pixels.top);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, other.framebuffer_);
  gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  gl::glDisable(GL_SCISSOR_TEST);
  gl::glBlitFramebuffer(left, bottom, right, top, left, bottom, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A copy inside one picture must not read what it writes: it goes in bands of `dy` rows, each read before a band is
// written over it.
void Framebuffer::MoveRows(const Rect& pixels, int dy) {
  const int left = static_cast<int>(pixels.left), right = static_cast<int>(pixels.right);
  const int top = static_cast<int>(pixels.top), bottom = static_cast<int>(pixels.bottom);
  const int step = std::abs(dy);
  // A move by the full height or more would push every row out of the area, so nothing is copied.
  if (step == 0 || step >= bottom - top) return;
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  gl::glDisable(GL_SCISSOR_TEST);
  // From the top left to OpenGL's rows, which run from the bottom.
  const auto copy = [&](int from, int to, int rows) {
    gl::glBlitFramebuffer(left, height_ - from - rows, right, height_ - from, left, height_ - to - rows, right,
                          height_ - to, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  };
  if (dy < 0) {
    // Going up, the bands run from the top, so each reads rows not yet written. With rows 0 to 10
    // and `dy` -4, rows 4 to 8 go to 0, then 8 to 10 go to 4; rows 6 to 10 keep what they held.
    for (int to = top; to < bottom - step; to += step) copy(to + step, to, std::min(step, bottom - step - to));
  } else {
    for (int end = bottom; end > top + step; end -= step) {
      // Going down, the bands run from the bottom, and the last may be thinner. With rows 0 to 10
      // and `dy` 4, rows 2 to 6 go to 6, then 0 to 2 go to 4.
      const int rows = std::min(step, end - step - top);
      copy(end - step - rows, end - rows, rows);
    }
  }
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image Framebuffer::ReadPixels() {
  Image image(width_, height_);
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl::glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // OpenGL's rows run from the bottom.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(&image.At(0, y), &image.At(0, y) + width_, &image.At(0, height_ - 1 - y));
  return image;
}

std::vector<uint8_t> Framebuffer::ReadBytes(const Rect& pixels) {
  const int left = static_cast<int>(pixels.left), width = static_cast<int>(pixels.Width());
  const int bottom = height_ - static_cast<int>(pixels.bottom), height = static_cast<int>(pixels.Height());
  // Four bytes for each pixel. A negative width or height counts as 0, and an empty result returns
  // before OpenGL is asked.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4);
  if (bytes.empty()) return bytes;
  gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl::glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return bytes;
}

// A change of size deletes the framebuffer named here, so a new target must be taken after it.
RenderTarget Framebuffer::Target(Point origin, float scale) const {
  return {framebuffer_, height_, Rect(0, 0, width_, height_), origin, scale};
}

}  // namespace ui
