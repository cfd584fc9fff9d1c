#include "ui/gl/vector_backend.h"

// What the back end includes must be seen first, outside the namespace.
#include <math.h>
#include <nanovg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ui/gl/gl.h"

namespace ui::gl {

// Inside the namespace, its calls find our function pointers.
#define NANOVG_GL3_IMPLEMENTATION
#include <nanovg_gl.h>

NVGcontext* CreateVectorContext() { return nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES); }

void DeleteVectorContext(NVGcontext* vg) { nvgDeleteGL3(vg); }

unsigned TextureOfImage(NVGcontext* vg, int image) { return nvglImageHandleGL3(vg, image); }

}  // namespace ui::gl
