/*
 * Builds a program from two shader sources and keeps a failure as text instead of throwing. The
 * constructor links only when both shaders compiled, and `Use` declines a program that has an
 * error. The setters look a uniform up by name on each call and write to whichever program is
 * current, so `Use` has to come first. `QuadProgram` supplies a vertex shader that takes no vertex
 * data, leaving the caller only a fragment shader to write.
 */
#include "ui/gl/gl_program.h"

#include "ui/gl/gl.h"

namespace ui {
namespace {

constexpr int kMaxLogBytes = 2048;

// Vertices 0 to 3 get vUV (0,0), (1,0), (0,1) and (1,1), hence positions from -1 to 1: as a
// triangle strip they cover the whole viewport.
constexpr const char* kQuadVertexShader = R"(#version 330 core
out vec2 vUV;
void main() {
  vUV = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  gl_Position = vec4(vUV * 2.0 - 1.0, 0.0, 1.0);
})";

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource,
                     std::initializer_list<const char*> attributes)
    : id_(gl::glCreateProgram()) {
  Attach(GL_VERTEX_SHADER, vertexSource);
  Attach(GL_FRAGMENT_SHADER, fragmentSource);
  // Tested after both compilations, so that the error can hold the complaints of both shaders.
  if (!error_.empty()) return;

  GLuint location = 0;
  // Locations take effect at the next link, so they are bound before it.
  for (const char* name : attributes) gl::glBindAttribLocation(id_, location++, name);
  gl::glLinkProgram(id_);
  GLint linked = GL_FALSE;
  gl::glGetProgramiv(id_, GL_LINK_STATUS, &linked);
  if (linked) return;
  char log[kMaxLogBytes] = "";
  gl::glGetProgramInfoLog(id_, kMaxLogBytes, nullptr, log);
  error_ = std::string("link: ") + log;
}

GlProgram::~GlProgram() { gl::glDeleteProgram(id_); }

void GlProgram::Attach(unsigned type, const char* source) {
  const GLuint shader = gl::glCreateShader(type);
  gl::glShaderSource(shader, 1, &source, nullptr);
  gl::glCompileShader(shader);
  GLint compiled = GL_FALSE;
  gl::glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) {
    gl::glAttachShader(id_, shader);
  } else {
    char log[kMaxLogBytes] = "";
    gl::glGetShaderInfoLog(shader, kMaxLogBytes, nullptr, log);
    error_ += std::string("compile: ") + log;
  }
  // An attached shader is only marked here: OpenGL keeps it until the program is deleted. One that
  // failed to compile goes at once.
  gl::glDeleteShader(shader);
}

bool GlProgram::Use() const {
  if (error_.empty()) gl::glUseProgram(id_);
  return error_.empty();
}

// Gives -1 for a name that is not an active uniform, and the glUniform calls silently ignore that
// location.
int GlProgram::Location(const char* name) const { return gl::glGetUniformLocation(id_, name); }

void GlProgram::Set(const char* name, float x) const { gl::glUniform1f(Location(name), x); }

void GlProgram::Set(const char* name, float x, float y) const { gl::glUniform2f(Location(name), x, y); }

void GlProgram::Set(const char* name, float x, float y, float z) const { gl::glUniform3f(Location(name), x, y, z); }

void GlProgram::Set(const char* name, float x, float y, float z, float w) const {
  gl::glUniform4f(Location(name), x, y, z, w);
}

void GlProgram::Set(const char* name, std::span<const float> array) const {
  gl::glUniform1fv(Location(name), static_cast<GLsizei>(array.size()), array.data());
}

void GlProgram::SetInt(const char* name, int value) const { gl::glUniform1i(Location(name), value); }

void GlProgram::SetRgb(const char* name, Color color) const {
  Set(name, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f);
}

QuadProgram::QuadProgram(const char* fragmentSource) : GlProgram(kQuadVertexShader, fragmentSource, {}) {
  gl::glGenVertexArrays(1, &vertexArray_);
}

QuadProgram::~QuadProgram() { gl::glDeleteVertexArrays(1, &vertexArray_); }

void QuadProgram::Draw() const {
  // The core profile draws nothing without a vertex array bound, even when the shader reads no
  // attributes.
  gl::glBindVertexArray(vertexArray_);
  gl::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gl::glBindVertexArray(0);
}

}  // namespace ui
