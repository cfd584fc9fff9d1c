/*
 * Draws one wave frame entirely in a fragment shader, which receives the 256 samples as uniforms
 * and works out ground, filled area and line for each pixel. `Setup` makes the key and `Renderer`
 * the callback; `Draw` and `Prepare` pass the surface the same pair, so both describe the same
 * picture.
 */
#include "editor/passes/gl_wave_line.h"

#include "editor/passes/pass_hash.h"
#include "editor/passes/shader_prelude.h"
#include "ui/gl/gl.h"
#include "ui/gl/gl_object.h"
#include "ui/gl/gl_program.h"

namespace {

constexpr int kSupersampling = 4;

// Samples are packed four to a vector: sample 6 is uSamples[1][2]. `Wave` eases between
// neighbours, so x = 0.5 lies halfway between samples 127 and 128, and x = 1 stays on 255. y grows
// downwards: +1 lands at 0.10, 0 at 0.5 and -1 at 0.90. fwidth is taken before the early returns
// because derivatives are undefined in diverging control flow. Dividing the vertical distance by
// the slope's length keeps the line equally thick where it is steep.
constexpr char kFragment[] = R"(
uniform vec4 uSamples[64];
uniform vec3 uWaveCol;
uniform vec3 uBg;
uniform float uShowsWave;

float Sample(int i) { return uSamples[i >> 2][i & 3]; }

float Wave(float x) {
  float position = 255.0 * x;
  int i0 = int(floor(position)), i1 = i0 + 1;
  if (position < 0.0) { i0 = 0; i1 = 0; }
  if (i1 > 255) { i0 = 255; i1 = 255; }
  float t = fract(position);
  return mix(Sample(i0), Sample(i1), t * t * (3.0 - 2.0 * t));
}

float SampleY(float s) { return mix(0.10, 0.90, 0.5 - clamp(s, -1.0, 1.0) * 0.5); }

void main() {
  vec2 uv = vec2(vUV.x, 1.0 - vUV.y);
  vec3 col = uBg;
  vec2 p = 2.0 * (uv - 0.5);
  float r = length(p);
  col *= 1.0 - 0.35 * Smoothstep(0.6, 1.4, r);
  float phi = atan(p.x, p.y) + log(max(r, 0.04)) * 1.6180339;
  float m = Smoothstep(0.94, 0.99, abs(sin(3.0 * phi))) * 0.06 * Smoothstep(0.65, 1.0, r);
  col += vec3(0.40, 0.30, 0.55) * m;

  float xn = (uv.x - 0.020) / (0.980 - 0.020), yn = (uv.y - 0.04) / (0.96 - 0.04);
  float aa = 1.1 * max(fwidth(yn), 0.001);
  if (xn < 0.0 || xn > 1.0 || yn < 0.0 || yn > 1.0) {
    outColor = vec4(col, 1.0);
    return;
  }

  col = mix(col, vec3(0.30, 0.30, 0.40), (1.0 - Smoothstep(0.0, 0.5 * aa, abs(yn - 0.5))) * 0.10);
  if (uShowsWave < 0.5) {
    outColor = vec4(col, 1.0);
    return;
  }

  float yC = SampleY(Wave(xn));
  float yLo = min(yC, 0.5), yHi = max(yC, 0.5);
  float coverage = Smoothstep(yLo - aa, yLo + aa, yn) * (1.0 - Smoothstep(yHi - aa, yHi + aa, yn));
  col = mix(col, 0.75 * uWaveCol, 0.95 * coverage);

  float dx = 1.5 / 255.0;
  float yL = SampleY(Wave(max(0.0, xn - dx))), yR = SampleY(Wave(min(1.0, xn + dx)));
  float slope = (yR - yL) * 0.5 / dx;
  float distance = abs(yn - yC) / sqrt(1.0 + slope * slope);
  float core = 1.0 - Smoothstep(0.0, 1.5 * aa, distance);
  col = mix(col, vec3(1.0, 0.97, 1.0), 0.92 * core);
  outColor = vec4(col, 1.0);
}
)";

using WaveLineProgram = PassProgram<kFragment>;

}  // namespace

// Each field of `Inputs` goes into the key; a new field that the shader depends on must be added
// here too.
ui::GlPassSetup GLWaveLine::Setup(const Inputs& inputs) {
  // Of every sample: one left out of the key would be drawn as the picture before when only it changes.
  PassHash hash;
  hash.AddEvery(inputs.samples, 1).Add(inputs.waveColor).Add(inputs.displayBackground).Add(inputs.showsWave);
  return {.supersampling = kSupersampling, .key = hash.Value()};
}

// The callback refers to `canvas` and `inputs` without copying them, so both must outlive it. It
// ignores the picture's size, as the shader works in fractions of the picture.
ui::GlSurface::Render GLWaveLine::Renderer(ui::Canvas& canvas, const Inputs& inputs) {
  return [&canvas, &inputs](int, int) {
    const auto& program = ui::SharedGlObject<WaveLineProgram>(canvas);
    if (!program.Use()) return;
    // 256 / 4 = 64 vectors, the length of the shader's array; the two must change together.
    ui::gl::glUniform4fv(program.Location("uSamples"), kSamples / 4, inputs.samples.data());
    program.SetRgb("uWaveCol", inputs.waveColor);
    program.Set("uShowsWave", inputs.showsWave ? 1.0f : 0.0f);
    // The subtraction is done in int, so a darker skin gives a negative shift. A red of 37 against
    // the tuned 27 gives 0.105 + 10 / 255, about 0.144.
    const auto channel = [](uint8_t value, uint8_t tuned, float ground) { return ground + (value - tuned) / 255.0f; };
    const ui::Color bg = inputs.displayBackground;
    program.Set("uBg", channel(bg.r, GLWaveLine::kTunedGround.r, 0.105f),
                channel(bg.g, GLWaveLine::kTunedGround.g, 0.11f), channel(bg.b, GLWaveLine::kTunedGround.b, 0.13f));
    program.Draw();
  };
}

void GLWaveLine::Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const {
  surface_.Draw(canvas, rect, Setup(inputs), Renderer(canvas, inputs));
}

bool GLWaveLine::Prepare(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const {
  return surface_.Prepare(canvas, rect, Setup(inputs), Renderer(canvas, inputs));
}
