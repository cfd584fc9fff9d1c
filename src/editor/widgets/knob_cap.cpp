/*
 * Builds a dome mesh on the CPU, uploads it once and shades it with a small program when a knob is
 * drawn. The constructor compiles the program first and then fills a vertex array from Vertices()
 * and Indices(); if compiling fails, the index count stays 0, which Draw reads as nothing to draw.
 * The shaders flatten the top and paint the spiral and the glow from the texture coordinates, so
 * the mesh itself stays the same for any value. Construction, drawing and destruction need the
 * same OpenGL context to be current.
 */
#include "editor/widgets/knob_cap.h"

#include <cmath>
#include <numbers>

#include "editor/passes/shader_prelude.h"
#include "ui/gl/gl.h"

namespace editor {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
out vec3 vNormal;
out vec3 vPos;
out vec2 vUV;
void main() {
  vec3 p = aPos;
  vec3 n = aNormal;
  // Flatten the top into a face.
  float t = smoothstep(0.58, 0.82, p.y);
  if (p.y > 0.58) {
    p.y = mix(p.y, 0.82, t);
    n = normalize(mix(n, vec3(0.0, 1.0, 0.0), t));
  }
  // Seen from above, the dome filling 82 % of the square.
  gl_Position = vec4(0.82 * p.x, -0.82 * p.z, (1.0 - p.y) * 0.5, 1.0);
  vNormal = vec3(n.x, -n.z, n.y);
  vPos = p;
  vUV = aUV;
})";

// After the passes' shared prelude, for its hash21.
constexpr const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vPos;
in vec2 vUV;
out vec4 fragColor;
uniform float uValue;
uniform vec3 uAccent;
uniform vec3 uBase;
uniform float uTime;

void main() {
  const float PI = 3.14159265;
  vec3 N = normalize(vNormal);
  vec3 V = vec3(0.0, 0.0, 1.0);
  vec3 keyDir = normalize(vec3(-0.55, 0.65, 0.55));
  vec3 fillDir = normalize(vec3(0.65, -0.20, 0.45));
  vec3 rimDir = normalize(vec3(0.10, 0.40, -0.85));
  float key = max(0.0, dot(N, keyDir));
  float fill = 0.40 * max(0.0, dot(N, fillDir));
  float rimBase = max(0.0, dot(N, rimDir));
  float rim = 0.65 * rimBase * rimBase;
  vec3 H = normalize(keyDir + V);
  float specular = 1.55 * pow(max(0.0, dot(N, H)), 36.0);
  vec3 tint = min(1.6 * uBase, vec3(1.0));
  vec3 col = tint * (0.25 + 0.85 * key + fill) + vec3(1.0, 0.96, 0.88) * specular + vec3(0.55, 0.70, 0.95) * rim;

  // A spiral on the face that turns with the value.
  float u = vUV.x, v = vUV.y;
  if (v < 0.62) {
    float phase = 2.0 * PI * (u - uValue) + log(max(v + 0.05, 0.06)) * 1.618;
    float s = abs(sin(3.0 * phase));
    float mask = smoothstep(0.82, 0.97, s) * (1.0 - smoothstep(0.18, 0.50, v)) * 0.55;
    col = mix(col, vec3(1.0), mask);
  }

  // A violet glow at the bottom, growing and breathing with the value.
  float start = mix(0.72, 0.50, uValue);
  float bottom = 1.0 - smoothstep(0.05, 0.17, abs(u - 0.25));
  if (v > start && bottom > 0.001) {
    float breath = 1.0 + sin(2.5 * uTime) * 0.12 * uValue;
    float m = smoothstep(start, 0.96, v) * breath * (0.45 + 1.10 * uValue) * bottom;
    col = mix(col, vec3(0.78, 0.34, 1.00), min(m, 1.2));
  }

  float n = hash21(1024.0 * vUV + vec2(0.3 * uTime, 0.0));
  col += (n - 0.5) * 0.020;
  fragColor = vec4(col, 1.0);
})";

void SetColor(const ui::GlProgram& program, const char* name, ui::Color color) { program.SetRgb(name, color); }

}  // namespace

std::vector<float> KnobCap::Vertices() {
  std::vector<float> vertices;
  vertices.reserve(kRings * kSegments * kFloatsPerVertex);
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      // Both ends are included: v runs from 0 at the pole to 1 at the rim in steps of 5 degrees, u
      // once around in steps of 10. The last column repeats the first one's place with u = 1
      // instead of 0; sharing those vertices would run u backwards across the seam. u = 0.25
      // points to +z, which the vertex shader puts at the bottom, where the glow sits.
      const double v = static_cast<double>(i) / (kRings - 1), u = static_cast<double>(j) / (kSegments - 1);
      const double theta = v * std::numbers::pi / 2, phi = u * 2 * std::numbers::pi;
      const float x = static_cast<float>(std::cos(phi) * std::sin(theta)), y = static_cast<float>(std::cos(theta)),
                  z = static_cast<float>(std::sin(phi) * std::sin(theta));
      // On a unit sphere the normal equals the position, so x, y, z go in twice.
      vertices.insert(vertices.end(), {x, y, z, x, y, z, static_cast<float>(u), static_cast<float>(v)});
    }
  return vertices;
}

std::vector<uint32_t> KnobCap::Indices() {
  std::vector<uint32_t> indices;
  const auto k = [](int i, int j) { return static_cast<uint32_t>(kSegments * i + j); };
  // Two triangles per cell, 18 x 36 cells, so 3888 indices. In the first ring one of the two has
  // both upper corners at the pole and covers nothing.
  for (int i = 0; i < kRings - 1; ++i)
    for (int j = 0; j < kSegments - 1; ++j)
      indices.insert(indices.end(), {k(i, j), k(i + 1, j), k(i, j + 1), k(i + 1, j), k(i + 1, j + 1), k(i, j + 1)});
  return indices;
}

KnobCap::KnobCap() : program_(kVertexShader, PassShader(kFragmentShader).c_str(), {"aPos", "aNormal", "aUV"}) {
  // Leaves the three object names and the index count at 0, so the destructor has nothing to
  // delete.
  if (!program_.Error().empty()) return;
  const std::vector<float> vertices = Vertices();
  const std::vector<uint32_t> indices = Indices();
  ui::gl::glGenVertexArrays(1, &vertexArray_);
  ui::gl::glGenBuffers(1, &vertexBuffer_);
  ui::gl::glGenBuffers(1, &indexBuffer_);
  ui::gl::glBindVertexArray(vertexArray_);
  ui::gl::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  ui::gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                       GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound by now; Draw binds nothing but the
  // vertex array.
  ui::gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  ui::gl::glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                       indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
  // Relies on locations 0, 1 and 2 following the order of the names given to the program. The byte
  // offsets come to 0, 12 and 24 within a stride of 32.
  for (GLuint attribute = 0; attribute < 3; ++attribute) {
    ui::gl::glEnableVertexAttribArray(attribute);
    ui::gl::glVertexAttribPointer(attribute, attribute == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute * 3 * sizeof(float))));
  }
  ui::gl::glBindVertexArray(0);
  indexCount_ = static_cast<int>(indices.size());
}

KnobCap::~KnobCap() {
  if (indexBuffer_) ui::gl::glDeleteBuffers(1, &indexBuffer_);
  if (vertexBuffer_) ui::gl::glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_) ui::gl::glDeleteVertexArrays(1, &vertexArray_);
}

void KnobCap::Draw(float value, float seconds, ui::Color ring, ui::Color body) const {
  if (indexCount_ == 0 || !program_.Use()) return;
  program_.Set("uValue", value);
  program_.Set("uTime", seconds);
  SetColor(program_, "uAccent", ring);
  SetColor(program_, "uBase", body);
  ui::gl::glEnable(GL_DEPTH_TEST);
  ui::gl::glDepthFunc(GL_LESS);
  // Depths left by an earlier knob would otherwise hide parts of this dome.
  ui::gl::glClear(GL_DEPTH_BUFFER_BIT);
  ui::gl::glEnable(GL_BLEND);
  ui::gl::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ui::gl::glBindVertexArray(vertexArray_);
  ui::gl::glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  ui::gl::glBindVertexArray(0);
  // Switches the state off rather than restoring it: a caller that had depth test or blending on
  // must enable them again.
  ui::gl::glDisable(GL_DEPTH_TEST);
  ui::gl::glDisable(GL_BLEND);
  ui::gl::glUseProgram(0);
}

}  // namespace editor
