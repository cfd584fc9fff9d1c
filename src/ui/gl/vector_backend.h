#pragma once

struct NVGcontext;

/// NanoVG's OpenGL 3 back end, bound to the functions of `ui::gl`.
namespace ui::gl {

NVGcontext* CreateVectorContext();
void DeleteVectorContext(NVGcontext* vg);
/// The OpenGL name of one of the context's images.
unsigned TextureOfImage(NVGcontext* vg, int image);

}  // namespace ui::gl
