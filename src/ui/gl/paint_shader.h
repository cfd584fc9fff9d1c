#pragma once

#include <string>
#include <string_view>

namespace ui::gl {

/// What one draw of the vector back end paints, as its fragment shader tells it apart.
struct PaintKind {
  int type = 0;          // the back end's paint type: gradient, image, stencil, text
  int texType = 0;       // how its texture's texels are taken (premultiplied, straight, alpha)
  bool solid = false;    // a gradient whose two colours are the same
  bool softClip = true;  // the clip falls between pixels, so the shader fades its edge

  bool operator==(const PaintKind&) const = default;
};

/// The back end's fragment shader with `kind` fixed: the paint's type and texture type become constants, so that the
/// compiler drops the other paints' code, a solid paint skips the gradient's distance, and a clip that the hardware
/// scissor does exactly skips the soft one. Empty when `source` does not have the shape this relies on.
std::string PaintShaderSource(std::string_view source, const PaintKind& kind);

}  // namespace ui::gl
