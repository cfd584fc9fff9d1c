#pragma once

#include "ui/geometry.h"
#include "ui/gl/gl_object.h"
#include "ui/image.h"

namespace ui {

/// An image that can be drawn. It goes to the graphics card when it is first needed.
class Bitmap {
 public:
  Bitmap() = default;
  explicit Bitmap(Image image) : image_(std::move(image)) {}

  void SetImage(Image image);
  const Image& GetImage() const { return image_; }

  /// Stretches the image over `rect`.
  void Draw(Canvas& canvas, const Rect& rect, float opacity = 1) const;

 private:
  class Texture;

  Image image_;
  GlObject<Texture> texture_;
};

}  // namespace ui
