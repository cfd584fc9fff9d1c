#pragma once

struct NVGcontext;

/// NanoVG's OpenGL 3 back end, bound to the functions of `ui::gl`.
namespace ui::gl {

NVGcontext* CreateVectorContext();
void DeleteVectorContext(NVGcontext* vg);
/// The OpenGL name of one of the context's images.
unsigned TextureOfImage(NVGcontext* vg, int image);
/// Draws every paint with the back end's one program instead of one made for its kind, in every context: the pictures
/// of both ways are to be the same.
void UseOnePaintProgram(bool one);
/// How many programs of paints' own the live contexts have built.
int PaintProgramsBuilt();

}  // namespace ui::gl
