#include "ui/gl/vector_backend.h"

// What the back end includes must be seen first, outside the namespace.
#include <math.h>
#include <nanovg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "ui/gl/gl.h"

namespace ui::gl {
namespace {

// The viewport of the flush under way, in the framebuffer's pixels from its bottom left.
struct FlushViewport {
  int x = 0, y = 0, width = 0, height = 0;
};
// Windows may draw on more than one thread in a host.
thread_local FlushViewport flushViewport;
// The hardware scissor last set in this flush, so that a run of draws in one clip sets it once.
thread_local int scissorSet[4] = {-1, -1, -1, -1};

template <class Context>
void ScissorDraw(Context* gl, GLintptr uniformOffset);

}  // namespace

// Each draw of the back end takes its paint's uniforms here first: the hardware scissor is then set around that paint's
// clip, which the back end applies in its shader alone, so that a software renderer shades no pixel the clip would
// hide. Outside the clip's soft edge the shader leaves every pixel as it was, so the picture is the same.
#define glBindBufferRange(target, index, buffer, offset, size) \
  (ScissorDraw(gl, offset), glBindBufferRange(target, index, buffer, offset, size))

// Inside the namespace, its calls find our function pointers.
#define NANOVG_GL3_IMPLEMENTATION
#include <nanovg_gl.h>

#undef glBindBufferRange

namespace {

void SetScissor(int x, int y, int width, int height) {
  const int box[4] = {x, y, width, height};
  if (std::equal(box, box + 4, scissorSet)) return;
  if (scissorSet[0] < 0) glEnable(GL_SCISSOR_TEST);
  std::copy(box, box + 4, scissorSet);
  glScissor(x, y, width, height);
}

template <class Context>
void ScissorDraw(Context* gl, GLintptr uniformOffset) {
  const FlushViewport& view = flushViewport;
  const GLNVGfragUniforms* frag = nvg__fragUniformPtr(gl, static_cast<int>(uniformOffset));
  // The clip's matrix takes the view's coordinates (pixels from the viewport's top left) into the clip's own, centred
  // on it; a clip that is turned, or none (a matrix of zeros), leaves the whole viewport.
  const float* m = frag->scissorMat;
  if (m[0] == 0 || m[5] == 0 || m[1] != 0 || m[4] != 0) return SetScissor(view.x, view.y, view.width, view.height);
  // |m[0] x + m[8]| <= extent, widened by the shader's soft edge of half a pixel and a pixel more for rounding.
  const float ex = frag->scissorExt[0], ey = frag->scissorExt[1];
  float left = (-ex - m[8]) / m[0], right = (ex - m[8]) / m[0];
  float top = (-ey - m[9]) / m[5], bottom = (ey - m[9]) / m[5];
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 2);
  const int x1 = std::min(view.width, static_cast<int>(std::ceil(right)) + 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 2);
  const int y1 = std::min(view.height, static_cast<int>(std::ceil(bottom)) + 2);
  if (x1 <= x0 || y1 <= y0) return SetScissor(view.x, view.y, 0, 0);
  SetScissor(view.x + x0, view.y + view.height - y1, x1 - x0, y1 - y0);
}

void (*backendFlush)(void*) = nullptr;

void ScissoredFlush(void* context) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  flushViewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
  std::fill_n(scissorSet, 4, -1);
  backendFlush(context);
  // The back end disables the scissor as it starts, then each draw sets it; what is drawn next starts without.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

NVGcontext* CreateVectorContext() {
  NVGcontext* vg = nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
  if (vg) {
    NVGparams* params = nvgInternalParams(vg);
    backendFlush = params->renderFlush;
    params->renderFlush = ScissoredFlush;
  }
  return vg;
}

void DeleteVectorContext(NVGcontext* vg) { nvgDeleteGL3(vg); }

unsigned TextureOfImage(NVGcontext* vg, int image) { return nvglImageHandleGL3(vg, image); }

}  // namespace ui::gl
