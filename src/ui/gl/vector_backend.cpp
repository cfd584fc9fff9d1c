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

// Within this of a whole pixel, an edge of the clip is taken as lying on it: the soft edge then leaves the pixels on
// either side whole or untouched, as the hardware scissor does.
constexpr float kWholePixelTolerance = 1.0f / 1024;

bool OnWholePixel(float edge) { return std::abs(edge - std::round(edge)) <= kWholePixelTolerance; }

// Sets the hardware scissor round the clip of the paint; true when that scissor does the clip exactly, so that the
// shader's soft clip changes no pixel.
template <class Context>
bool ScissorPaint(Context*, const GLNVGfragUniforms& frag) {
  const FlushViewport& view = flushViewport;
  // The clip's matrix takes the view's coordinates (pixels from the viewport's top left) into the clip's own, centred
  // on it; none is a matrix of zeros (the soft clip is then 1 everywhere), and a turned clip leaves the whole viewport.
  const float* m = frag.scissorMat;
  if (std::all_of(m, m + 12, [](float v) { return v == 0; })) {
    SetScissor(view.x, view.y, view.width, view.height);
    return true;
  }
  if (m[0] == 0 || m[5] == 0 || m[1] != 0 || m[4] != 0) {
    SetScissor(view.x, view.y, view.width, view.height);
    return false;
  }
  // |m[0] x + m[8]| <= extent, the soft edge a pixel wide across it.
  const float ex = frag.scissorExt[0], ey = frag.scissorExt[1];
  float left = (-ex - m[8]) / m[0], right = (ex - m[8]) / m[0];
  float top = (-ey - m[9]) / m[5], bottom = (ey - m[9]) / m[5];
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const bool onePixelEdge = std::abs(frag.scissorScale[0] * std::abs(m[0]) - 1) <= kWholePixelTolerance &&
                            std::abs(frag.scissorScale[1] * std::abs(m[5]) - 1) <= kWholePixelTolerance;
  const bool exact =
      onePixelEdge && OnWholePixel(left) && OnWholePixel(right) && OnWholePixel(top) && OnWholePixel(bottom);
  // Else widened by the soft edge of half a pixel and a pixel more for rounding.
  const int widen = exact ? 0 : 2;
  const int x0 = std::max(0, static_cast<int>(exact ? std::round(left) : std::floor(left)) - widen);
  const int x1 = std::min(view.width, static_cast<int>(exact ? std::round(right) : std::ceil(right)) + widen);
  const int y0 = std::max(0, static_cast<int>(exact ? std::round(top) : std::floor(top)) - widen);
  const int y1 = std::min(view.height, static_cast<int>(exact ? std::round(bottom) : std::ceil(bottom)) + widen);
  if (x1 <= x0 || y1 <= y0)
    SetScissor(view.x, view.y, 0, 0);
  else
    SetScissor(view.x + x0, view.y + view.height - y1, x1 - x0, y1 - y0);
  return exact;
}

template <class Context>
void ScissorDraw(Context* gl, GLintptr uniformOffset) {
  const GLNVGfragUniforms& frag = *nvg__fragUniformPtr(gl, static_cast<int>(uniformOffset));
  const bool exactScissor = ScissorPaint(gl, frag);
  if (!flushPrograms) return;
  PaintKind kind;
  kind.type = frag.type;
  kind.texType = frag.type == NSVG_SHADER_FILLIMG || frag.type == NSVG_SHADER_IMG ? frag.texType : 0;
  const float* inner = frag.innerCol.rgba;
  kind.solid =
      frag.type == NSVG_SHADER_FILLGRAD && frag.feather > 0 && std::equal(inner, inner + 4, frag.outerCol.rgba);
  // The stencil's paint draws no colour.
  kind.softClip = frag.type != NSVG_SHADER_SIMPLE && !exactScissor;
  flushPrograms->Use(kind);
}

void (*backendFlush)(void*) = nullptr;

void ScissoredFlush(void* context) {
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
