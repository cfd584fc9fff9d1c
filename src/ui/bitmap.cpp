/*
 * Keeps an image in memory and draws it through a NanoVG texture, built from a premultiplied copy
 * on drawing and dropped when the image is replaced.
 */
#include "ui/bitmap.h"

#include <nanovg.h>

#include "ui/canvas.h"
#include "ui/gl/gpu.h"

namespace ui {

class Bitmap::Texture {
 public:
  Texture(NVGcontext* vg, Image image) : vg_(vg) {
    // Premultiplied, so that the colour of transparent pixels does not bleed into their neighbours.
    for (Color& pixel : image.pixels) pixel = Premultiplied(pixel);
    // Takes the first pixel's address, so the image must have pixels; `Draw` returns early when it
    // has none.
    id_ = nvgCreateImageRGBA(vg, image.width, image.height, NVG_IMAGE_GENERATE_MIPMAPS | NVG_IMAGE_PREMULTIPLIED,
                             &image.pixels[0].r);
  }
  ~Texture() { nvgDeleteImage(vg_, id_); }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Id() const { return id_; }

 private:
  NVGcontext* vg_;
  int id_;
};

void Bitmap::SetImage(Image image) {
  image_ = std::move(image);
  texture_.Reset();
}

void Bitmap::Draw(Canvas& canvas, const Rect& rect, float opacity) const {
  if (image_.pixels.empty() || rect.IsEmpty()) return;
  // Passes no `contents`, so outside a recording `DrawnBeneath` gives 0 wherever this shows.
  canvas.FillWithTexture(rect, texture_.Get(canvas, canvas.GetGpu().Vg(), image_).Id(), opacity);
}

}  // namespace ui
