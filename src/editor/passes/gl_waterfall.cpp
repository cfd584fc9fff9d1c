/*
 * Renders a wavetable as a lit height field on a fixed grid mesh whose vertex shader reads each
 * height from a float texture, so new frames change the texture and leave the mesh alone. `Draw`
 * condenses the inputs into a key and passes the surface a callback that uploads the frames, sets
 * the uniforms and draws the grid. The two shaders share the height factor 0.55, and the fragment
 * shader's colours and side test depend on the mesh's winding and on the clear colour. All of it
 * needs a current GL context.
 */
#include "editor/passes/gl_waterfall.h"

#include <algorithm>
#include <vector>

#include "editor/passes/pass_hash.h"
#include "editor/passes/shader_prelude.h"
#include "ui/gl/gl.h"
#include "ui/gl/gl_program.h"

namespace {

namespace gl = ui::gl;

/// The surface's clear colour, (0.04, 0.04, 0.075).
constexpr ui::Color kGround = ui::Rgb(10, 10, 19);
/// Which frame values go into the key: a sparse sample, with the owner's version for edits in place.
constexpr size_t kHashStride = 509;

// Normals come from differences to the next sample and frame. On the last edge the step turns back
// and its sign flips, so at s = 1 the slope is taken from 127/128 and still points towards growing
// s. Perspective is applied by hand with w = 1: q shrinks what lies farther off (larger C.z), and
// the test on d keeps the division away from zero. The 0.1 on C.z holds depth well inside the clip
// range, since no point is more than about 1.6 from the origin.
constexpr const char* kVertex = R"(
in vec2 aGrid;
uniform sampler2D uSamples;
uniform float uYaw, uPitch, uZoom, uAspect, uFocus;
out float vHeight;
out float vFocusDistance;
out float vDepth;
out vec3 vNormal;

vec3 ModelPoint(float s, float f) {
  return vec3(2.0 * s - 1.0, 2.0 * f - 1.0, textureLod(uSamples, vec2(s, f), 0.0).r * 0.55);
}

vec3 ToView(vec3 p) {
  float x1 = cos(uYaw) * p.x + sin(uYaw) * p.y;
  float y1 = -sin(uYaw) * p.x + cos(uYaw) * p.y;
  return vec3(x1, cos(uPitch) * y1 - sin(uPitch) * p.z, sin(uPitch) * y1 + cos(uPitch) * p.z);
}

void main() {
  float s = aGrid.x, f = aGrid.y;
  vec3 P = ModelPoint(s, f);
  float ds = 1.0 / 128.0, df = 1.0 / 256.0, signS = 1.0, signF = 1.0;
  if (s + ds > 1.0) { ds = -ds; signS = -1.0; }
  if (f + df > 1.0) { df = -df; signF = -1.0; }
  vec3 alongS = (ModelPoint(s + ds, f) - P) * signS;
  vec3 alongF = (ModelPoint(s, f + df) - P) * signF;
  vec3 N = normalize(cross(alongF, alongS));

  vec3 C = ToView(P);
  vNormal = normalize(ToView(N + P) - C);
  vHeight = P.z;
  vFocusDistance = abs(f - uFocus);
  vDepth = C.z;

  float d = 5.5 + C.z;
  float q = d > 0.1 ? 5.5 / d : 1.0;
  float scale = 0.34 * uZoom;
  float X = 2.0 * C.x * scale * q, Y = 2.0 * C.y * scale * q;
  if (uAspect > 1.0) X /= uAspect; else Y *= uAspect;
  gl_Position = vec4(X, -Y, 0.1 * C.z, 1.0);
}
)";

// A height of 0 gives h = 0.5 and exactly the wave colour; -1 gives the bluish valley and +1 the
// warm tint. Distance then mixes in up to half of (0.040, 0.040, 0.075), the same colour as
// `kGround`, so the two must change together for far parts to sink into the background. The focus
// glow fades out over 0.05 of the frame axis, about 13 of the 256 frames on each side.
constexpr const char* kFragment = R"(
in float vHeight;
in float vFocusDistance;
in float vDepth;
in vec3 vNormal;
out vec4 outColor;
uniform vec3 uWaveCol;

void main() {
  float h = clamp(vHeight / 0.55 * 0.5 + 0.5, 0.0, 1.0);
  vec3 valley = 0.70 * uWaveCol * vec3(0.55, 0.65, 1.00);
  vec3 hot = mix(uWaveCol, vec3(1.0, 0.85, 0.55), 0.45);
  vec3 base = h < 0.5 ? mix(valley, uWaveCol, 2.0 * h) : mix(uWaveCol, hot, 2.0 * h - 1.0);

  vec3 L = normalize(vec3(0.35, -0.55, 0.85));
  vec3 N = normalize(vNormal);
  // The side that the rasteriser calls the back: the underside, from the usual views above the surface.
  bool front = !gl_FrontFacing;
  vec3 colour;
  if (front) {
    vec3 V = vec3(0.0, 0.0, -1.0);
    vec3 H = normalize(L + V);
    colour = base * (0.38 + 0.62 * max(0.0, dot(N, L))) + 0.22 * pow(max(dot(N, H), 0.0), 48.0) +
             0.25 * uWaveCol * pow(1.0 - max(dot(N, V), 0.0), 3.0);
  } else {
    colour = 0.82 * base * (0.38 + 0.62 * max(0.0, -dot(N, L)));
  }
  colour = max(colour, 0.0);
  float lum = dot(colour, vec3(0.299, 0.587, 0.114));
  colour = mix(vec3(lum), colour, 1.10) * 1.03;
  float t = clamp((vDepth + 0.45) * 0.65, 0.0, 1.0);
  colour = mix(colour, vec3(0.040, 0.040, 0.075), 0.5 * t);
  // The frame in focus stands out on the upper side only.
  if (front) colour += 0.22 * uWaveCol * (1.0 - Smoothstep(0.0, 0.05, vFocusDistance));
  outColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
)";

constexpr int kColumns = GLWaterfall::kSamples + 1;  // vertices along a frame
constexpr int kRows = GLWaterfall::kFrames + 1;

/// The program with the grid that it draws: one vertex a frame and sample, two triangles a cell.
class WaterfallProgram : public ui::GlProgram {
 public:
  // The vertex array feeds attribute 0, so `aGrid` has to sit at that location.
  WaterfallProgram() : GlProgram(PassShader(kVertex).c_str(), PassShader(kFragment).c_str(), {"aGrid"}) {
    std::vector<float> grid;
    grid.reserve(2 * kColumns * kRows);
    for (int i = 0; i < kRows; ++i)
      for (int j = 0; j < kColumns; ++j) {
        // Sample position first, then frame position, both 0..1 with the ends included: j = 64
        // gives 0.5 and j = 128 gives 1.
        grid.push_back(static_cast<float>(j) / GLWaterfall::kSamples);
        grid.push_back(static_cast<float>(i) / GLWaterfall::kFrames);
      }
    std::vector<uint32_t> indices;
    indices.reserve(6 * GLWaterfall::kFrames * GLWaterfall::kSamples);
    // Matches the order in which the vertices were pushed, row by row: k(1, 0) is 129.
    const auto k = [](int i, int j) { return static_cast<uint32_t>(kColumns * i + j); };
    // Both triangles of a cell wind the same way. The fragment shader tells the upper side from
    // the underside by winding, so reversing one of them would light it as the wrong side.
    for (int i = 0; i < GLWaterfall::kFrames; ++i)
      for (int j = 0; j < GLWaterfall::kSamples; ++j)
        indices.insert(indices.end(), {k(i, j), k(i + 1, j), k(i, j + 1), k(i + 1, j), k(i + 1, j + 1), k(i, j + 1)});
    indexCount_ = static_cast<int>(indices.size());

    gl::glGenVertexArrays(1, &vertexArray_);
    gl::glBindVertexArray(vertexArray_);
    gl::glGenBuffers(1, &vertexBuffer_);
    gl::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                     GL_STATIC_DRAW);
    gl::glEnableVertexAttribArray(0);
    // Records the buffer bound at this moment, so the vertex buffer must be bound first. The null
    // pointer means offset 0 in it.
    gl::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl::glGenBuffers(1, &indexBuffer_);
    gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl::glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    // The vertex array goes first, while the index buffer is still bound: that binding belongs to
    // the vertex array, and unbinding the index buffer earlier would remove it from the array.
    gl::glBindVertexArray(0);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~WaterfallProgram() {
    gl::glDeleteBuffers(1, &indexBuffer_);
    gl::glDeleteBuffers(1, &vertexBuffer_);
    gl::glDeleteVertexArrays(1, &vertexArray_);
  }

  void DrawGrid() const {
    gl::glBindVertexArray(vertexArray_);
    // Indices come from the buffer that the vertex array remembers; null is the offset of the
    // first one.
    gl::glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    gl::glBindVertexArray(0);
  }

 private:
  unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  // Six a cell: 6 * 256 * 128 = 196608.
  int indexCount_ = 0;
};

}  // namespace

/// The frames as a float texture, one texel a sample, one row a frame.
struct GLWaterfall::SampleTexture {
  SampleTexture() {
    gl::glGenTextures(1, &id);
    gl::glBindTexture(GL_TEXTURE_2D, id);
    // Zeros, so that a surface drawn before any frames have arrived is flat instead of undefined.
    const std::vector<float> flat(kFrames * kSamples, 0.0f);
    // A float format keeps negative samples, which an ordinary normalised format would clip to 0.
    // The storage is made once here, and `Upload` only replaces its contents.
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, kSamples, kFrames, 0, GL_RED, GL_FLOAT, flat.data());
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete.
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With the default wrapping, linear filtering at the borders would blend the first sample with
    // the last and the first frame with the last.
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
  }
  ~SampleTexture() { gl::glDeleteTextures(1, &id); }
  // The destructor deletes the texture, so a copy would delete the same one twice.
  SampleTexture(const SampleTexture&) = delete;
  SampleTexture& operator=(const SampleTexture&) = delete;

  void Upload(std::span<const float, kFrames * kSamples> frames) const {
    gl::glBindTexture(GL_TEXTURE_2D, id);
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSamples, kFrames, GL_RED, GL_FLOAT, frames.data());
    gl::glBindTexture(GL_TEXTURE_2D, 0);
  }

  unsigned id = 0;
};

// Of the 32768 values only every 509th is hashed, 65 in all; an edit in place that misses those
// shows up only through `framesVersion`. The address catches a switch to another table.
uint64_t GLWaterfall::InputKey(const Inputs& inputs) {
  PassHash hash;
  hash.Add(inputs.view.yaw).Add(inputs.view.pitch).Add(inputs.view.zoom).Add(inputs.view.focus);
  hash.Add(inputs.waveColor);
  if (inputs.frames) {
    const auto address = reinterpret_cast<uintptr_t>(inputs.frames->data());
    hash.Add(static_cast<uint32_t>(address)).Add(inputs.framesVersion).AddEvery(*inputs.frames, kHashStride);
  }
  return hash.Value();
}

void GLWaterfall::Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const {
  const ui::GlPassSetup setup{.supersampling = Supersampling(rect), .key = InputKey(inputs), .background = kGround};
  // Holds references to the arguments, so it has to run before `Draw` returns.
  surface_.Draw(canvas, rect, setup, [&](int width, int height) {
    const SampleTexture& texture = texture_.Get(canvas);
    // Without frames the texture keeps its last contents, and the view can still turn over them.
    if (inputs.frames) texture.Upload(*inputs.frames);
    const auto& program = ui::SharedGlObject<WaterfallProgram>(canvas);
    if (!program.Use()) return;

    gl::glActiveTexture(GL_TEXTURE0);
    gl::glBindTexture(GL_TEXTURE_2D, texture.id);
    program.SetInt("uSamples", 0);
    program.SetRgb("uWaveCol", inputs.waveColor);
    program.Set("uYaw", inputs.view.yaw);
    program.Set("uPitch", inputs.view.pitch);
    program.Set("uZoom", inputs.view.zoom);
    // The shader shrinks the longer direction by this: at 400 by 200 it is 2 and X is halved, so
    // the model keeps its proportions.
    program.Set("uAspect", static_cast<float>(width) / static_cast<float>(height));
    // Beyond 0..1 the highlight would slide off the grid; clamped, it stays on the first or last
    // frame.
    program.Set("uFocus", std::clamp(inputs.view.focus, 0.0f, 1.0f));
    // Every picture has its depth buffer (a format that OpenGL 3.3 must offer; a picture that cannot be made draws
    // nothing), so the surface never needs its triangles sorted from far to near instead.
    gl::glEnable(GL_DEPTH_TEST);
    gl::glDepthFunc(GL_LEQUAL);
    gl::glDepthMask(GL_TRUE);
    gl::glDisable(GL_BLEND);
    program.DrawGrid();
    // Leaves the depth test off, blending on and no program or texture bound; the depth function
    // and mask stay as set above.
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glDisable(GL_DEPTH_TEST);
    gl::glEnable(GL_BLEND);
    gl::glUseProgram(0);
  });
}
