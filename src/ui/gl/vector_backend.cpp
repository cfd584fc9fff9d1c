#include "ui/gl/vector_backend.h"

// What the back end includes must be seen first, outside the namespace.
#include <math.h>
#include <nanovg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ui/gl/gl.h"
#include "ui/gl/paint_shader.h"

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

class PaintPrograms;
// The programs of the context whose flush is under way on this thread; none outside a flush.
thread_local PaintPrograms* flushPrograms = nullptr;
std::atomic<bool> onePaintProgram{false};

template <class Context>
void ScissorDraw(Context* gl, GLintptr uniformOffset);
template <class Context>
void DrawInParts(Context* gl, GLenum mode, GLint first, GLsizei count);

}  // namespace

// Each draw of the back end takes its paint's uniforms here first: the hardware scissor is then set around that paint's
// clip, which the back end applies in its shader alone, so that a software renderer shades no pixel the clip would
// hide. Outside the clip's soft edge the shader leaves every pixel as it was, so the picture is the same.
#define glBindBufferRange(target, index, buffer, offset, size) \
  (ScissorDraw(gl, offset), glBindBufferRange(target, index, buffer, offset, size))
// A draw in a clip that falls between pixels is drawn in parts: the whole pixels inside the clip without the soft
// clip, the rim of pixels that the clip's edge crosses with it, each only where the draw's shapes reach.
#define glDrawArrays(mode, first, count) DrawInParts(gl, mode, first, count)

// Inside the namespace, its calls find our function pointers.
#define NANOVG_GL3_IMPLEMENTATION
#include <nanovg_gl.h>

#undef glBindBufferRange
#undef glDrawArrays

namespace {

// The programs made from the back end's own shaders, one for each kind of paint met, so that the software renderer runs
// for each pixel only what its paint needs (it runs every branch of the one shader under a mask). Made when first
// needed; a kind whose program fails to build keeps the back end's.
class PaintPrograms {
 public:
  explicit PaintPrograms(GLNVGcontext* gl) : gl_(gl) {}
  ~PaintPrograms() {
    for (const Program& program : programs_)
      if (program.id) glDeleteProgram(program.id);
  }
  PaintPrograms(const PaintPrograms&) = delete;
  PaintPrograms& operator=(const PaintPrograms&) = delete;

  // As a flush starts: the back end has made its own program current.
  void BeginFlush() {
    ++flush_;
    current_ = gl_->shader.prog;
  }

  // Makes the program for `kind` current, with the uniforms that the back end sets once a flush.
  void Use(const PaintKind& kind) {
    const GLuint id = onePaintProgram ? gl_->shader.prog : For(kind);
    if (id == current_) return;
    glUseProgram(id);
    current_ = id;
    for (Program& program : programs_) {
      if (program.id != id || program.flush == flush_) continue;
      glUniform1i(program.tex, 0);
      glUniform2fv(program.viewSize, 1, gl_->view);
      program.flush = flush_;
    }
  }

  int Built() const {
    return static_cast<int>(std::count_if(programs_.begin(), programs_.end(), [](const Program& p) { return p.id; }));
  }

 private:
  struct Program {
    PaintKind kind;
    GLuint id = 0;  // 0 when it failed to build
    GLint tex = -1, viewSize = -1;
    unsigned flush = 0;
  };

  GLuint For(const PaintKind& kind) {
    for (const Program& program : programs_)
      if (program.kind == kind) return program.id ? program.id : gl_->shader.prog;
    Program& made = programs_.emplace_back(Program{kind});
    made.id = Build(kind);
    if (!made.id) return gl_->shader.prog;
    made.tex = glGetUniformLocation(made.id, "tex");
    made.viewSize = glGetUniformLocation(made.id, "viewSize");
    return made.id;
  }

  // Reads the back end's fragment shader back, fixes the kind in it, and links it to the back end's vertex shader with
  // the same attribute locations and uniform block binding.
  GLuint Build(const PaintKind& kind) const {
    const std::string source = PaintShaderSource(SourceOf(gl_->shader.frag), kind);
    if (source.empty()) return 0;
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    glShaderSource(fragment, 1, &text, nullptr);
    glCompileShader(fragment);
    GLint status = GL_FALSE;
    glGetShaderiv(fragment, GL_COMPILE_STATUS, &status);
    if (!status) {
      glDeleteShader(fragment);
      return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, gl_->shader.vert);
    glAttachShader(program, fragment);
    BindAttributesAsIn(program, gl_->shader.prog);
    glLinkProgram(program);
    glDetachShader(program, gl_->shader.vert);
    glDetachShader(program, fragment);
    glDeleteShader(fragment);
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    const GLuint block = status ? glGetUniformBlockIndex(program, "frag") : GL_INVALID_INDEX;
    if (block == GL_INVALID_INDEX) {
      glDeleteProgram(program);
      return 0;
    }
    glUniformBlockBinding(program, block, GLNVG_FRAG_BINDING);
    return program;
  }

  static std::string SourceOf(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 1) return {};
    std::string source(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderSource(shader, length, &written, source.data());
    source.resize(static_cast<size_t>(written));
    return source;
  }

  static void BindAttributesAsIn(GLuint program, GLuint model) {
    GLint count = 0;
    glGetProgramiv(model, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[64] = "";
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(model, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
      const GLint location = glGetAttribLocation(model, name);
      if (location >= 0) glBindAttribLocation(program, static_cast<GLuint>(location), name);
    }
  }

  GLNVGcontext* gl_;
  std::vector<Program> programs_;
  GLuint current_ = 0;
  unsigned flush_ = 0;
};

// Each vector context's programs, found by the back end's context as its flush starts. Windows may live on several
// threads in a host.
std::mutex registryMutex;
std::vector<std::pair<const void*, std::unique_ptr<PaintPrograms>>> registry;

PaintPrograms* ProgramsOf(const void* context) {
  std::lock_guard lock(registryMutex);
  for (const auto& [key, programs] : registry)
    if (key == context) return programs.get();
  return nullptr;
}

void SetScissor(int x, int y, int width, int height) {
  const int box[4] = {x, y, width, height};
  if (std::equal(box, box + 4, scissorSet)) return;
  if (scissorSet[0] < 0) glEnable(GL_SCISSOR_TEST);
  std::copy(box, box + 4, scissorSet);
  glScissor(x, y, width, height);
}

// The parts of the draws under the paint last bound: boxes of the hardware scissor (from the framebuffer's bottom
// left), the first drawn without the soft clip.
struct Parts {
  int count = 0;
  int boxes[5][4];
  int pixels[5][4];  // the same boxes from the viewport's top left: left, top, right, bottom
  int whole[4];      // the box of all parts, for a draw taken in one with the soft clip
  PaintKind inside, rim;
};
thread_local Parts drawParts;
// A clip whose whole pixels inside are fewer than this is drawn in one part: the parts' cost of setting up the draw
// again outweighs the soft clip's.
constexpr int kLeastPixelsInParts = 64 * 64;
// A draw that reaches the rim is drawn in parts when its shapes cover at least this many pixels for each vertex.
constexpr int kPixelsAVertexInParts = 64;

// Pixels past the clip's edge that its hardware scissor takes in: the soft edge of half a pixel, and a pixel and a half
// more for rounding.
constexpr int kSoftMargin = 2;

// Within this of a whole pixel, an edge of the clip is taken as lying on it: the soft edge then leaves the pixels on
// either side whole or untouched, as the hardware scissor does.
constexpr float kWholePixelTolerance = 1.0f / 1024;

bool OnWholePixel(float edge) { return std::abs(edge - std::round(edge)) <= kWholePixelTolerance; }

// How far, in pixels, each soft clip is widened before the shader sees it. The shader finds a pixel's distance from the
// clip's edge from its interpolated position, some ten-thousandths of a pixel off: a pixel inside a clip that ends on a
// whole pixel came out a hair short of whole, and a colour near the middle of two levels one level darker, so that a
// repaint whose clip ran across a control left a line of it a level off the control drawn whole. Widened by this, such
// a pixel is whole, the one outside the edge takes under half a level, which rounds away, and an edge between pixels
// moves by as little in every repaint alike.
constexpr float kSoftClipWidening = 1.0f / 1024;

bool HasSoftClip(const GLNVGfragUniforms& frag) {
  return std::any_of(frag.scissorMat, frag.scissorMat + 12, [](float v) { return v != 0; });
}

// The widening in the clip's own units along `axis`.
float WideningOf(const GLNVGfragUniforms& frag, int axis) {
  return frag.scissorScale[axis] > 0 ? kSoftClipWidening / frag.scissorScale[axis] : 0;
}

// The clip of a paint in the viewport's pixels from its top left, and whether its soft edge may be left out where
// the hardware scissor does it: an unturned clip with an edge a pixel wide.
struct ClipBox {
  bool none = false, unturned = false;
  float left = 0, top = 0, right = 0, bottom = 0;
};

ClipBox ClipOf(const GLNVGfragUniforms& frag) {
  // The clip's matrix takes the view's coordinates (pixels from the viewport's top left) into the clip's own, centred
  // on it; none is a matrix of zeros (the soft clip is then 1 everywhere).
  ClipBox clip;
  const float* m = frag.scissorMat;
  if (std::all_of(m, m + 12, [](float v) { return v == 0; })) {
    clip.none = true;
    return clip;
  }
  if (m[0] == 0 || m[5] == 0 || m[1] != 0 || m[4] != 0) return clip;
  // |m[0] x + m[8]| <= extent, the soft edge a pixel wide across it.
  clip.unturned = std::abs(frag.scissorScale[0] * std::abs(m[0]) - 1) <= kWholePixelTolerance &&
                  std::abs(frag.scissorScale[1] * std::abs(m[5]) - 1) <= kWholePixelTolerance;
  // The clip as it was asked for, before its widening.
  const float ex = frag.scissorExt[0] - WideningOf(frag, 0), ey = frag.scissorExt[1] - WideningOf(frag, 1);
  clip.left = (-ex - m[8]) / m[0], clip.right = (ex - m[8]) / m[0];
  clip.top = (-ey - m[9]) / m[5], clip.bottom = (ey - m[9]) / m[5];
  if (clip.left > clip.right) std::swap(clip.left, clip.right);
  if (clip.top > clip.bottom) std::swap(clip.top, clip.bottom);
  if (!clip.unturned) {
    // Only the hardware scissor's box round it is used, widened past the soft edge.
    clip.left = std::floor(clip.left) - kSoftMargin, clip.top = std::floor(clip.top) - kSoftMargin;
    clip.right = std::ceil(clip.right) + kSoftMargin, clip.bottom = std::ceil(clip.bottom) + kSoftMargin;
  }
  return clip;
}

// A box of whole pixels from the viewport's top left, as the hardware scissor takes it, cut to the viewport.
void AddBox(Parts& parts, int x0, int y0, int x1, int y1) {
  const FlushViewport& view = flushViewport;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, view.width), y1 = std::min(y1, view.height);
  if (x1 <= x0 || y1 <= y0) return;
  int* box = parts.boxes[parts.count];
  box[0] = view.x + x0, box[1] = view.y + view.height - y1, box[2] = x1 - x0, box[3] = y1 - y0;
  int* pixels = parts.pixels[parts.count++];
  pixels[0] = x0, pixels[1] = y0, pixels[2] = x1, pixels[3] = y1;
}

// A paint whose clip leaves no pixel draws nothing.
Parts& KeepNothingIfEmpty(Parts& parts) {
  if (parts.count == 0) parts.count = 1, std::fill_n(parts.boxes[0], 4, 0), std::fill_n(parts.pixels[0], 4, 0);
  return parts;
}

int Floor(float v) { return static_cast<int>(std::floor(v)); }
int Ceil(float v) { return static_cast<int>(std::ceil(v)); }

// The parts of the draws of a paint: one box round its clip, or, where the clip falls between pixels, the whole
// pixels inside it and the rim around them.
Parts PartsOf(const GLNVGfragUniforms& frag, const PaintKind& kind) {
  Parts parts;
  parts.inside = parts.rim = kind;
  const FlushViewport& view = flushViewport;
  const ClipBox clip = ClipOf(frag);
  if (clip.none || (!clip.unturned && clip.right <= clip.left)) {
    AddBox(parts, 0, 0, view.width, view.height);
    parts.inside.softClip = clip.none ? false : kind.softClip;
    return parts;
  }
  if (!clip.unturned) {
    AddBox(parts, Floor(clip.left), Floor(clip.top), Ceil(clip.right), Ceil(clip.bottom));
    return KeepNothingIfEmpty(parts);
  }
  const bool whole =
      OnWholePixel(clip.left) && OnWholePixel(clip.right) && OnWholePixel(clip.top) && OnWholePixel(clip.bottom);
  const int x0 = static_cast<int>(std::round(clip.left)), x1 = static_cast<int>(std::round(clip.right));
  const int y0 = static_cast<int>(std::round(clip.top)), y1 = static_cast<int>(std::round(clip.bottom));
  if (whole) {
    AddBox(parts, x0, y0, x1, y1);
    parts.inside.softClip = false;
  } else {
    // The whole pixels inside, then the rim that the soft edge crosses: a pixel's centre half a pixel inside the
    // edge takes it whole, one half a pixel outside not at all.
    const int i0 = Ceil(clip.left - kWholePixelTolerance), i1 = Floor(clip.right + kWholePixelTolerance);
    const int j0 = Ceil(clip.top - kWholePixelTolerance), j1 = Floor(clip.bottom + kWholePixelTolerance);
    const int o0 = Floor(clip.left), o1 = Ceil(clip.right), p0 = Floor(clip.top), p1 = Ceil(clip.bottom);
    const bool inParts =
        kind.softClip && !onePaintProgram && i1 > i0 && j1 > j0 && (i1 - i0) * (j1 - j0) >= kLeastPixelsInParts;
    // The first part is the inside, so a clip whose inside lies out of the viewport is drawn in one.
    if (inParts) AddBox(parts, i0, j0, i1, j1);
    if (parts.count == 0) {
      AddBox(parts, o0 - kSoftMargin, p0 - kSoftMargin, o1 + kSoftMargin, p1 + kSoftMargin);
    } else {
      Parts all;
      AddBox(all, o0 - kSoftMargin, p0 - kSoftMargin, o1 + kSoftMargin, p1 + kSoftMargin);
      std::copy_n(all.boxes[0], 4, parts.whole);
      parts.inside.softClip = false;
      AddBox(parts, o0 - kSoftMargin, p0 - kSoftMargin, o1 + kSoftMargin, j0);  // above
      AddBox(parts, o0 - kSoftMargin, j1, o1 + kSoftMargin, p1 + kSoftMargin);  // below
      AddBox(parts, o0 - kSoftMargin, j0, i0, j1);                              // left
      AddBox(parts, i1, j0, o1 + kSoftMargin, j1);                              // right
    }
  }
  return KeepNothingIfEmpty(parts);
}

PaintKind KindOf(const GLNVGfragUniforms& frag) {
  PaintKind kind;
  kind.type = frag.type;
  kind.texType = frag.type == NSVG_SHADER_FILLIMG || frag.type == NSVG_SHADER_IMG ? frag.texType : 0;
  const float* inner = frag.innerCol.rgba;
  kind.solid =
      frag.type == NSVG_SHADER_FILLGRAD && frag.feather > 0 && std::equal(inner, inner + 4, frag.outerCol.rgba);
  // The stencil's paint draws no colour.
  kind.softClip = frag.type != NSVG_SHADER_SIMPLE;
  return kind;
}

template <class Context>
void ScissorDraw(Context* gl, GLintptr uniformOffset) {
  const GLNVGfragUniforms& frag = *nvg__fragUniformPtr(gl, static_cast<int>(uniformOffset));
  const PaintKind kind = KindOf(frag);
  if (frag.type == NSVG_SHADER_SIMPLE) {
    // A fill's stencil pass, which has no clip of its own: it marks the stencil only where the paint that follows it
    // (the next uniforms) covers and so clears it again, or the marks left beyond the paint's clip would change how
    // later fills and strokes through the stencil draw there.
    const GLNVGfragUniforms& cover = *nvg__fragUniformPtr(gl, static_cast<int>(uniformOffset) + gl->fragSize);
    const Parts coverParts = PartsOf(cover, KindOf(cover));
    drawParts = Parts{};
    drawParts.count = 1;
    std::copy_n(coverParts.count == 1 ? coverParts.boxes[0] : coverParts.whole, 4, drawParts.boxes[0]);
    drawParts.inside = drawParts.rim = kind;
  } else {
    drawParts = PartsOf(frag, kind);
  }
  // The first part's scissor and program serve a draw in one part.
  const int* box = drawParts.boxes[0];
  SetScissor(box[0], box[1], box[2], box[3]);
  if (flushPrograms) flushPrograms->Use(drawParts.inside);
}

template <class Context>
void DrawInParts(Context* gl, GLenum mode, GLint first, GLsizei count) {
  const Parts& parts = drawParts;
  if (parts.count == 1 || count <= 0) return glDrawArrays(mode, first, count);
  // The whole pixels whose centres the draw's vertices can cover, in the viewport's pixels from its top left.
  const NVGvertex* vertex = gl->verts + first;
  float left = vertex->x, right = vertex->x, top = vertex->y, bottom = vertex->y;
  for (const NVGvertex* end = vertex + count; vertex != end; ++vertex) {
    left = std::min(left, vertex->x), right = std::max(right, vertex->x);
    top = std::min(top, vertex->y), bottom = std::max(bottom, vertex->y);
  }
  const int x0 = Floor(left), x1 = Ceil(right), y0 = Floor(top), y1 = Ceil(bottom);
  const int* inside = parts.pixels[0];
  const bool withinInside = x0 >= inside[0] && x1 <= inside[2] && y0 >= inside[1] && y1 <= inside[3];
  // Shapes of few pixels for their vertices (text, say) that reach the rim are set up once, with the soft clip.
  if (!withinInside && static_cast<double>(x1 - x0) * (y1 - y0) < static_cast<double>(kPixelsAVertexInParts) * count) {
    SetScissor(parts.whole[0], parts.whole[1], parts.whole[2], parts.whole[3]);
    if (flushPrograms) flushPrograms->Use(parts.rim);
    return glDrawArrays(mode, first, count);
  }
  for (int i = 0; i < parts.count; ++i) {
    const int* pixels = parts.pixels[i];
    if (x0 >= pixels[2] || x1 <= pixels[0] || y0 >= pixels[3] || y1 <= pixels[1]) continue;
    const int* box = parts.boxes[i];
    SetScissor(box[0], box[1], box[2], box[3]);
    if (flushPrograms) flushPrograms->Use(i == 0 ? parts.inside : parts.rim);
    glDrawArrays(mode, first, count);
  }
}

void (*backendFlush)(void*) = nullptr;

// Before the back end hands the uniforms of the flush to the driver.
void WidenSoftClips(GLNVGcontext* gl) {
  for (int i = 0; i < gl->nuniforms; ++i) {
    GLNVGfragUniforms& frag = *nvg__fragUniformPtr(gl, i * gl->fragSize);
    if (!HasSoftClip(frag)) continue;
    for (int axis = 0; axis < 2; ++axis) frag.scissorExt[axis] += WideningOf(frag, axis);
  }
}

void ScissoredFlush(void* context) {
  WidenSoftClips(static_cast<GLNVGcontext*>(context));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  flushViewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
  std::fill_n(scissorSet, 4, -1);
  flushPrograms = ProgramsOf(context);
  if (flushPrograms) flushPrograms->BeginFlush();
  backendFlush(context);
  flushPrograms = nullptr;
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
    auto* gl = static_cast<GLNVGcontext*>(params->userPtr);
    std::lock_guard lock(registryMutex);
    registry.emplace_back(gl, std::make_unique<PaintPrograms>(gl));
  }
  return vg;
}

void DeleteVectorContext(NVGcontext* vg) {
  const void* context = nvgInternalParams(vg)->userPtr;
  std::unique_ptr<PaintPrograms> programs;  // deleted here, while the context is current
  {
    std::lock_guard lock(registryMutex);
    auto found =
        std::find_if(registry.begin(), registry.end(), [&](const auto& entry) { return entry.first == context; });
    if (found != registry.end()) {
      programs = std::move(found->second);
      registry.erase(found);
    }
  }
  programs.reset();
  nvgDeleteGL3(vg);
}

void UseOnePaintProgram(bool one) { onePaintProgram = one; }

int PaintProgramsBuilt() {
  std::lock_guard lock(registryMutex);
  int built = 0;
  for (const auto& entry : registry) built += entry.second->Built();
  return built;
}

unsigned TextureOfImage(NVGcontext* vg, int image) { return nvglImageHandleGL3(vg, image); }

}  // namespace ui::gl
