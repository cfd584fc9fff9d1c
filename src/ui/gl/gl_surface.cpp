#include "ui/gl/gl_surface.h"

#include <algorithm>

#include "ui/gl/framebuffer.h"
#include "ui/gl/gl.h"
#include "ui/gl/gl_object.h"

namespace ui {
namespace {

void SetPassState() {
  gl::glDisable(GL_DEPTH_TEST);
  gl::glDisable(GL_CULL_FACE);
  gl::glDisable(GL_STENCIL_TEST);
  gl::glEnable(GL_BLEND);
  // Takes straight alpha from the shader and leaves premultiplied colours in the picture.
  gl::glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The pictures kept are shown from their colours alone: the passes render in turn with the window's one depth and
// stencil, as large as the largest of them, each clearing it first.
DepthStencil& PassStencil(Canvas& canvas, int width, int height) {
  DepthStencil& shared = SharedGlObject<DepthStencil>(canvas);
  shared.SetSize(std::max(shared.Width(), width), std::max(shared.Height(), height));
  return shared;
}

// A size that sums of positions leave a hair short of a whole unit (a square placed round its centre may come to
// 27.999998) counts as that unit: cut to the unit below, the picture would be made again, a unit coarser, as its
// control moves by fractions of a unit.
constexpr float kWholeUnitSlack = 1.0f / 1024;

int WholeUnits(float size) { return static_cast<int>(size + kWholeUnitSlack); }

}  // namespace

struct GlSurface::Picture {
  // The depth and stencil a pass renders with is the window's one, lent while it renders (`PassStencil`).
  explicit Picture(Gpu& gpu) : framebuffer(gpu, Framebuffer::Stencil::Lent) {}

  Framebuffer framebuffer;
  uint64_t key = 0;
  uint64_t contents = 0;  // since it was last rendered
};

void GlSurface::Draw(Canvas& canvas, const Rect& rect, const GlPassSetup& setup, const Render& render) const {
  if (!rect.Intersects(canvas.ClipRect())) return;
  bool rendered = false;
  if (const Picture* picture = Make(canvas, rect, setup, render, rendered))
    canvas.FillWithTexture(rect, picture->framebuffer.Texture(), 1, setup.cornerRadius, picture->contents);
}

bool GlSurface::Prepare(Canvas& canvas, const Rect& rect, const GlPassSetup& setup, const Render& render) const {
  bool rendered = false;
  Make(canvas, rect, setup, render, rendered);
  return rendered;
}

const GlSurface::Picture* GlSurface::Make(Canvas& canvas, const Rect& rect, const GlPassSetup& setup,
                                          const Render& render, bool& rendered) const {
  if (WholeUnits(rect.Width()) < 1 || WholeUnits(rect.Height()) < 1) return nullptr;
  const int factor = std::max(setup.supersampling, static_cast<int>(std::ceil(canvas.Scale())));
  const int width = factor * WholeUnits(rect.Width()), height = factor * WholeUnits(rect.Height());
  Picture& picture = picture_.Get(canvas, canvas.GetGpu());
  Framebuffer& framebuffer = picture.framebuffer;

  if (setup.key != picture.key || width != framebuffer.Width() || height != framebuffer.Height()) {
    const SuspendedCanvas suspended(canvas);
    if (!framebuffer.SetSize(width, height)) return nullptr;
    framebuffer.DrawWith(PassStencil(canvas, width, height));
    framebuffer.BindAndClear(setup.background);
    SetPassState();
    render(width, height);
    framebuffer.GiveBackStencil();
    if (factor > 2) framebuffer.GenerateMipmaps();
    picture.key = setup.key;
    picture.contents = Canvas::NewContents();
    rendered = true;
  }
  return &picture;
}

}  // namespace ui
