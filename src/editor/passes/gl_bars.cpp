/*
 * Draws the sixteen bars in one shader pass over a cached surface. `Draw` first brings the count
 * and kind into range, then hashes them with the values and colours into the surface's key, and
 * sends the same clamped numbers to the shader as uniforms.
 */
#include "editor/passes/gl_bars.h"

#include <algorithm>

#include "editor/passes/pass_hash.h"
#include "editor/passes/shader_prelude.h"
#include "ui/gl/gl_object.h"
#include "ui/gl/gl_program.h"

namespace {

constexpr int kSupersampling = 3;

// `yn` is 0 at the end that full bars reach. A bipolar bar starts at the middle line: 0.5 fills
// `yn` from 0.25 to 0.5, and -0.5 fills 0.5 to 0.75. A unipolar bar of 0.3 fills 0.7 to 1. The
// slot is the whole part of 16 * `xn`, so 0.3 gives slot 4 at `fx` 0.8; the clamp keeps `xn` = 1
// in slot 15. The outer 3% on each side of a slot stay empty as a gap. `aa` is taken before the
// early returns, since `fwidth` is undefined in non-uniform control flow.
constexpr char kFragment[] = R"(
uniform float uBars[16];
uniform int uActiveN;
uniform int uAttrType;
uniform vec3 uBarCol, uBarDim;

void main() {
  vec2 uv = vec2(vUV.x, 1.0 - vUV.y);
  vec2 p = 2.0 * (uv - 0.5);
  float r = length(p);
  vec3 col = mix(vec3(0.105, 0.095, 0.155), vec3(0.038, 0.040, 0.062), Smoothstep(0.0, 1.2, r));
  float phi = atan(p.x, p.y) + log(max(r, 0.05)) * 1.618;
  col += vec3(0.65, 0.42, 0.78) * Smoothstep(0.78, 0.97, abs(sin(3.0 * phi))) * 0.16;
  col += (hash21(220.0 * uv) - 0.5) * 0.018;

  float xn = (uv.x - 0.018) / (0.982 - 0.018), yn = (uv.y - 0.06) / (0.94 - 0.06);
  float aa = 1.5 * fwidth(yn);
  if (xn < 0.0 || xn > 1.0 || yn < 0.0 || yn > 1.0) {
    col *= 0.55 + 0.45 * Smoothstep(1.05, 0.55, r);
    outColor = vec4(col, 1.0);
    return;
  }

  if (abs(yn - 0.5) < 1.6 * aa)
    col = mix(col, vec3(0.95, 0.62, 0.92), 0.65);
  else if (abs(yn - 0.25) < aa || abs(yn - 0.75) < aa)
    col = mix(col, vec3(0.55, 0.35, 0.65), 0.22);

  int i = clamp(int(floor(16.0 * xn)), 0, 15);
  float fx = fract(16.0 * xn);
  if (fx < 0.03 || fx > 0.97) {
    outColor = vec4(col, 1.0);
    return;
  }
  float shape = sin(3.14159265 * fx);
  col = mix(col, vec3(0.13, 0.10, 0.18), 0.55);

  float v = uBars[i];
  bool live = i < uActiveN;
  vec3 c = live ? uBarCol : uBarDim;
  float boost = live ? 1.0 : 0.5;

  float fill = 0.0, yEnd = 0.0;
  if (uAttrType == 2) {
    yEnd = 1.0 - clamp(v, 0.0, 1.0);
    if (yn >= yEnd) fill = Smoothstep(yEnd - aa, yEnd + aa, yn);
  } else {
    float b = clamp(v, -1.0, 1.0);
    if (b >= 0.0) {
      yEnd = 0.5 - 0.5 * b;
      if (yn >= yEnd && yn <= 0.5) fill = Smoothstep(yEnd - aa, yEnd + aa, yn);
    } else {
      yEnd = 0.5 + 0.5 * abs(b);
      if (yn >= 0.5 && yn <= yEnd) fill = 1.0 - Smoothstep(yEnd - aa, yEnd + aa, yn);
    }
  }

  if (fill > 0.001) {
    col = mix(col, c * boost, fill * (0.85 + 0.15 * shape));
    if (live) {
      float g = uAttrType == 2 ? Smoothstep(1.0, 0.0, yn) : Smoothstep(0.0, 0.5, abs(yn - 0.5));
      col += c * 0.20 * g * fill;
      float d = abs(yn - yEnd);
      col += c * (1.0 - Smoothstep(0.0, 0.06, d)) * 0.55 * shape;
      col += vec3(1.0, 0.95, 1.0) * (1.0 - Smoothstep(0.0, 0.04, d + 0.6 * abs(fx - 0.5))) * 0.85;
      col += c * 0.036;
    }
  }

  col *= 0.85 + 0.15 * Smoothstep(0.0, 0.05, min(xn, 1.0 - xn)) * Smoothstep(0.0, 0.05, min(yn, 1.0 - yn));
  outColor = vec4(col, 1.0);
}
)";

using BarsProgram = PassProgram<kFragment>;

}  // namespace

void GLBars::Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const {
  // Clamped before hashing, so inputs that draw the same picture share a key: a count of 20 counts
  // as 16, and a kind of 7 as 2.
  const int active = std::clamp(inputs.activeCount, 0, kBars);
  const int kind = std::clamp(inputs.kind, 0, static_cast<int>(Kind::Unipolar));
  PassHash hash;
  // The step of 1 takes in each bar's value, so moving a single bar changes the key. Kinds 0 and 1
  // hash differently although the shader, which tests only for 2, draws them alike.
  hash.Add(kind).Add(active).AddEvery(inputs.values, 1).Add(inputs.barColor).Add(inputs.dimColor);
  surface_.Draw(canvas, rect, {.supersampling = kSupersampling, .key = hash.Value()}, [&](int, int) {
    const auto& program = ui::SharedGlObject<BarsProgram>(canvas);
    if (!program.Use()) return;
    // The array's length must match `uBars[16]` in the shader, so `kBars` and the shader's slot
    // arithmetic have to change together.
    program.Set("uBars", inputs.values);
    program.SetInt("uActiveN", active);
    program.SetInt("uAttrType", kind);
    program.SetRgb("uBarCol", inputs.barColor);
    program.SetRgb("uBarDim", inputs.dimColor);
    program.Draw();
  });
}
