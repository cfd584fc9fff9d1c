/*
 * Renders the shaded panel, spiral and grid behind a curve editor with one fragment shader, and
 * keeps the picture in a surface under a hash of what it depends on. Showing and preparing both go
 * through `Make`, so they compute the same key and a prepared picture serves the next draw with
 * the same inputs.
 */
#include "editor/passes/gl_backdrop.h"

#include <array>

#include "editor/passes/pass_hash.h"
#include "editor/passes/shader_prelude.h"
#include "ui/gl/gl_object.h"
#include "ui/gl/gl_program.h"

namespace {

constexpr int kSupersampling = 2;

constexpr char kFragment[] = R"(
uniform float uZoom;
uniform float uShowGrid;
uniform vec3 uAccent, uBgHi, uBgLo;

vec3 Line(vec3 col, vec3 lineColor, float distance, float width, float strength) {
  return mix(col, lineColor, (1.0 - Smoothstep(0.0, width, distance)) * strength);
}

void main() {
  vec2 uv = vUV;
  vec3 col = mix(uBgHi, uBgLo, uv.y);
  col += (hash21(800.0 * uv) - 0.5) * 0.015;

  vec2 c = uv - 0.5;
  float r = length(c);
  float phi = atan(c.x, c.y) + log(max(r, 0.02)) * 1.618;
  float s = abs(sin(4.0 * phi));
  col = mix(col, 0.45 * uAccent + 0.30, Smoothstep(0.86, 0.99, s) * 0.035);

  if (uShowGrid > 0.5) {
    float fine = max(8.0, 16.0 * sqrt(uZoom));
    col = Line(col, vec3(0.35, 0.39, 0.47), abs(fract(uv.x * fine) - 0.5), 0.02, 0.14);
    col = Line(col, vec3(0.42, 0.47, 0.56), abs(fract(4.0 * uv.x) - 0.5), 0.015, 0.26);
    col = Line(col, vec3(0.38, 0.42, 0.50), abs(fract(4.0 * uv.y) - 0.5), 0.015, 0.16);
    col = Line(col, vec3(0.55, 0.62, 0.72), abs(uv.y - 0.5), 0.0035, 0.34);
  }
  outColor = vec4(col, 1.0);
}
)";

using BackdropProgram = PassProgram<kFragment>;

/// The default panel colours go in as the exact values that the shader was tuned with.
std::array<float, 3> Channels(ui::Color color, ui::Color tunedDefault, std::array<float, 3> tunedValue) {
  // Plain division would differ slightly from the tuned value: 22 / 255 is about 0.0863, not
  // 0.086.
  if (color.ToHex() == tunedDefault.ToHex()) return tunedValue;
  return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
}

}  // namespace

void GLBackdrop::Draw(ui::Canvas& canvas, const ui::Rect& rect, float zoom, bool showGrid, const Colors& colors,
                      float cornerRadius) const {
  Make(canvas, rect, zoom, showGrid, colors, cornerRadius, true);
}

// The radius 0 does not make a different picture, because the radius is not part of the key.
bool GLBackdrop::Prepare(ui::Canvas& canvas, const ui::Rect& rect, float zoom, bool showGrid,
                         const Colors& colors) const {
  return Make(canvas, rect, zoom, showGrid, colors, 0, false);
}

bool GLBackdrop::Make(ui::Canvas& canvas, const ui::Rect& rect, float zoom, bool showGrid, const Colors& colors,
                      float cornerRadius, bool show) const {
  // Every value that the shader receives as a uniform must be added here, or a change of it alone
  // would leave the key as it was. The corner radius goes to the surface separately.
  const uint64_t key = PassHash().Add(zoom).Add(showGrid).Add(colors.high).Add(colors.low).Add(colors.accent).Value();
  const ui::GlPassSetup setup{.supersampling = kSupersampling, .key = key, .cornerRadius = cornerRadius};
  const auto render = [&](int, int) {
    const auto& program = ui::SharedGlObject<BackdropProgram>(canvas);
    if (!program.Use()) return;
    const auto high = Channels(colors.high, ui::Rgb(22, 24, 30), {0.086f, 0.094f, 0.118f});
    const auto low = Channels(colors.low, ui::Rgb(12, 13, 16), {0.047f, 0.051f, 0.063f});
    program.Set("uBgHi", high[0], high[1], high[2]);
    program.Set("uBgLo", low[0], low[1], low[2]);
    program.SetRgb("uAccent", colors.accent);
    program.Set("uZoom", zoom);
    program.Set("uShowGrid", showGrid ? 1.0f : 0.0f);
    program.Draw();
  };
  if (!show) return surface_.Prepare(canvas, rect, setup, render);
  surface_.Draw(canvas, rect, setup, render);
  return false;
}
