/*
 * Draws a spectrum with its peaks, the responses of up to eight filter bands and their summed
 * curve, either as a full panel or as an overlay with a transparent ground. `Draw` hashes the
 * inputs into a key, and `RenderDue` decides whether that key may replace the last rendered one
 * yet. The surface is given the accepted key, so fast changing input is rendered at a limited
 * rate. When a render happens, `SetUniforms` packs the inputs into the vec4 arrays that the shader
 * unpacks.
 */
#include "editor/passes/gl_spectrum.h"

#include <algorithm>
#include <cmath>

#include "editor/passes/pass_hash.h"
#include "editor/passes/shader_prelude.h"
#include "ui/gl/gl.h"
#include "ui/gl/gl_object.h"
#include "ui/gl/gl_program.h"

namespace {

constexpr int kSupersampling = 3;

// Arrays are packed four floats to a vec4: bin 130 is component 2 of element 32. The x axis is
// logarithmic from 20 Hz to 20 kHz, so `xn` 0.5 is about 632 Hz. `DbToY` puts 0 dB at the middle
// and clamps at 24 dB either way; +12 dB lands at 0.25. A band under 0.4 dB is not shaded at that
// point but still counts in `sum`, which a valid `uCurveDb` replaces. `Blend` keeps the largest
// alpha, so overlay pixels that nothing touches stay transparent. `fw` is taken before the early
// return, as derivatives need uniform control flow.
constexpr char kFragment[] = R"(
uniform vec4 uSpecMag[64];
uniform vec4 uPeakMag[64];
uniform vec4 uPlotRect;
uniform vec4 uBandEn[2], uBandType[2], uBandFc[2], uBandGain[2], uBandQ[2], uBandSlope[2];
uniform vec4 uCurveDb[48];
uniform float uCurveValid;
uniform vec3 uAccent;
uniform vec3 uBgShift;
uniform float uOverlay;

const vec3 kBandColors[8] = vec3[8](vec3(1.00, 0.43, 0.43), vec3(1.00, 0.71, 0.39), vec3(0.98, 0.90, 0.31),
    vec3(0.51, 0.90, 0.51), vec3(0.35, 0.86, 0.86), vec3(0.51, 0.63, 0.98), vec3(0.78, 0.51, 0.90),
    vec3(0.98, 0.51, 0.78));

float Spec(int i) { return uSpecMag[i >> 2][i & 3]; }
float Peak(int i) { return uPeakMag[i >> 2][i & 3]; }
float Curve(int i) { return uCurveDb[i >> 2][i & 3]; }
float Of(vec4 v[2], int band) { return v[band >> 2][band & 3]; }

float SpecAt(float xn) {
  float p = clamp(xn, 0.0, 1.0) * 255.0;
  int i0 = int(floor(p));
  return mix(Spec(i0), Spec(min(i0 + 1, 255)), p - float(i0));
}
float PeakAt(float xn) {
  float p = clamp(xn, 0.0, 1.0) * 255.0;
  int i0 = int(floor(p));
  return mix(Peak(i0), Peak(min(i0 + 1, 255)), p - float(i0));
}
float CurveAt(float xn) {
  float p = clamp(xn, 0.0, 1.0) * 191.0;
  int i0 = int(floor(p));
  return mix(Curve(i0), Curve(min(i0 + 1, 191)), p - float(i0));
}

float Log10(float x) { return log(x) / log(10.0); }

float BandDb(int b, float f) {
  if (Of(uBandEn, b) < 0.5) return 0.0;
  int type = int(floor(Of(uBandType, b) + 0.5));
  float gain = Of(uBandGain, b);
  float w = f / max(Of(uBandFc, b), 0.001);
  float a = log(max(w, 1e-6));
  float bw = 1.0 / max(Of(uBandQ, b), 0.1);
  float n = max(Of(uBandSlope, b), 1.0);
  if (type == 0 || type == 6) return gain / (1.0 + (a / bw) * (a / bw));
  if (type == 1) return gain * 0.5 * (1.0 - tanh(1.2 * a));
  if (type == 2) return gain * 0.5 * (1.0 + tanh(1.2 * a));
  if (type == 3) return -10.0 * Log10(1.0 + pow(w * w, 2.0 * n));
  if (type == 4) return -10.0 * Log10(1.0 + pow(1.0 / max(w * w, 1e-12), 2.0 * n));
  if (type == 5) return -abs(gain) / (1.0 + (a / bw) * (a / bw));
  if (type == 7) return gain * tanh(0.5 * a);
  return 0.0;
}

float DbToY(float db) { return 0.5 - clamp(db / 24.0, -1.0, 1.0) * 0.5; }

void Blend(inout vec3 col, inout float alpha, vec3 color, float amount) {
  col = mix(col, color, amount);
  alpha = max(alpha, amount);
}

void main() {
  vec2 uv = vec2(vUV.x, 1.0 - vUV.y);
  float L = uPlotRect.x, R = uPlotRect.y, T = uPlotRect.z, B = uPlotRect.w;
  float xn = (uv.x - L) / (R - L), yn = (uv.y - T) / (B - T);
  float fw = fwidth(yn);

  vec3 col = vec3(0.0);
  float alpha = 0.0;
  if (uOverlay < 0.5) {
    vec2 p = 2.0 * (uv - 0.5);
    float r = length(p);
    col = mix(vec3(0.10, 0.12, 0.15), vec3(0.04, 0.05, 0.07), r) + uBgShift;
    alpha = 1.0;
    float phi = atan(p.x, p.y) + log(max(r, 0.05)) * 1.618;
    col += uAccent * Smoothstep(0.86, 0.99, abs(sin(3.0 * phi))) * 0.10;
  }
  if (uv.x < L || uv.x > R || uv.y < T || uv.y > B) {
    outColor = vec4(col, alpha);
    return;
  }

  float f = exp(log(20.0) + xn * (log(20000.0) - log(20.0)));
  float aa = 3.5 * fw;
  if (uOverlay < 0.5) {
    float top = 1.0 - 0.85 * PeakAt(xn);
    if (yn > top)
      Blend(col, alpha, mix(vec3(0.25, 0.10, 0.45), vec3(0.60, 0.30, 0.90), yn),
            Smoothstep(top - aa, top + aa, yn) * 0.30);
  }

  float top = 1.0 - SpecAt(xn) * mix(0.85, 0.97, uOverlay);
  if (yn > top) {
    vec3 color = yn > 0.5 ? mix(vec3(0.45, 0.90, 0.30), vec3(1.00, 0.85, 0.20), 2.0 * (yn - 0.5))
                          : mix(vec3(0.05, 0.40, 0.18), vec3(0.45, 0.90, 0.30), 2.0 * yn);
    Blend(col, alpha, color, Smoothstep(top - aa, top + aa, yn) * 0.60);
  }
  float edge = 1.0 - Smoothstep(0.0, 2.2 * 1.5 * fw, abs(yn - top));
  Blend(col, alpha, vec3(0.78, 1.00, 0.60), 0.90 * edge);

  float bandAa = 1.5 * fw;
  float sum = 0.0;
  for (int b = 0; b < 8; ++b) {
    float db = BandDb(b, f);
    sum += db;
    if (Of(uBandEn, b) < 0.5 || abs(db) < 0.4) continue;
    float yLo = min(0.5, DbToY(db)), yHi = max(0.5, DbToY(db));
    float coverage = (1.0 - Smoothstep(yHi - bandAa, yHi + bandAa, yn)) * Smoothstep(yLo - bandAa, yLo + bandAa, yn);
    Blend(col, alpha, kBandColors[b], coverage * 0.40);
  }

  if (uCurveValid >= 0.5) sum = CurveAt(xn);
  float d = abs(yn - DbToY(clamp(sum, -24.0, 24.0)));
  float glow = max(max((1.0 - Smoothstep(0.0, 0.040, d)) * 0.25, (1.0 - Smoothstep(0.0, 0.012, d)) * 0.55),
                   (1.0 - Smoothstep(0.0, 0.004, d)) * 0.95);
  if (glow > 0.001) Blend(col, alpha, vec3(0.94, 0.97, 0.98), glow);
  outColor = vec4(col, alpha);
}
)";

using SpectrumProgram = PassProgram<kFragment>;

/// A band's field for all eight bands, as two vec4.
template <class Field>
std::array<float, 8> BandField(std::span<const GLSpectrum::Band> bands, Field field) {
  // Missing bands stay 0, which in `uBandEn` means off, so the shader skips them. Bands beyond the
  // eighth are ignored.
  std::array<float, 8> values{};
  for (size_t i = 0; i < std::min<size_t>(bands.size(), values.size()); ++i) values[i] = field(bands[i]);
  return values;
}

// Of every value: a bin left out of the key would be drawn as the picture before when only it changes.
uint64_t InputKey(int width, int height, const GLSpectrum::Inputs& in) {
  // The order and the set of values here must cover what `SetUniforms` sends; a new uniform needs
  // its input added to the key as well.
  PassHash hash;
  hash.Add(width).Add(height).Add(in.overlay).AddEvery(in.spectrum, 1);
  if (in.peaks && !in.overlay) hash.AddEvery(*in.peaks, 1);  // the overlay draws none
  // The same limit as in `BandField`, so a ninth band, which is not drawn, causes no render.
  for (size_t i = 0; i < std::min<size_t>(in.bands.size(), GLSpectrum::kBands); ++i) {
    const GLSpectrum::Band& band = in.bands[i];
    hash.Add(band.enabled).Add(band.type).Add(band.frequencyHz).Add(band.gainDb).Add(band.q).Add(band.slope);
  }
  // Whether there is a curve is hashed on its own, because it also switches the shader between the
  // given curve and its own sum of the bands.
  hash.Add(in.summedCurve.has_value());
  if (in.summedCurve) hash.AddEvery(*in.summedCurve, 1);
  hash.Add(in.plot.left).Add(in.plot.right).Add(in.plot.top).Add(in.plot.bottom);
  return hash.Add(in.accent).Add(in.displayBackground).Value();
}

// The program must be in use already, since `glUniform4fv` writes to the current program.
void SetUniforms(const SpectrumProgram& program, const GLSpectrum::Inputs& in) {
  const auto setVec4s = [&](const char* name, std::span<const float> values) {
    // The count is in vec4s, not floats: the eight band values make 2, and a full `uSpecMag` of
    // 256 bins makes 64. A length that is not a multiple of four would lose its last values.
    ui::gl::glUniform4fv(program.Location(name), static_cast<int>(values.size() / 4), values.data());
  };
  setVec4s("uSpecMag", in.spectrum);
  // Without peaks the spectrum stands in, so the uniform never keeps the peaks of an earlier
  // render. On the full panel both then have the same outline, as both are scaled by 0.85.
  setVec4s("uPeakMag", in.peaks ? *in.peaks : in.spectrum);
  using Band = GLSpectrum::Band;
  setVec4s("uBandEn", BandField(in.bands, [](const Band& b) { return b.enabled ? 1.0f : 0.0f; }));
  // Sent as a float like the other fields; the shader rounds it back to the whole number.
  setVec4s("uBandType", BandField(in.bands, [](const Band& b) { return static_cast<float>(b.type); }));
  setVec4s("uBandFc", BandField(in.bands, [](const Band& b) { return b.frequencyHz; }));
  setVec4s("uBandGain", BandField(in.bands, [](const Band& b) { return b.gainDb; }));
  setVec4s("uBandQ", BandField(in.bands, [](const Band& b) { return b.q; }));
  setVec4s("uBandSlope", BandField(in.bands, [](const Band& b) { return b.slope; }));
  // Without a curve the old `uCurveDb` values may remain in the program, and `uCurveValid` 0 keeps
  // the shader from reading them.
  if (in.summedCurve) setVec4s("uCurveDb", *in.summedCurve);
  program.Set("uCurveValid", in.summedCurve ? 1.0f : 0.0f);
  program.Set("uOverlay", in.overlay ? 1.0f : 0.0f);
  program.Set("uPlotRect", in.plot.left, in.plot.right, in.plot.top, in.plot.bottom);
  program.SetRgb("uAccent", in.accent);
  // The subtraction is done in `int`, so a ground darker than the tuned one gives a negative
  // shift: 10 against 20 gives about -0.039. The tuned ground itself gives 0 and leaves the
  // shader's colours as they are.
  const auto shift = [](uint8_t channel, uint8_t tuned) { return (channel - tuned) / 255.0f; };
  program.Set("uBgShift", shift(in.displayBackground.r, GLSpectrum::kTunedGround.r),
              shift(in.displayBackground.g, GLSpectrum::kTunedGround.g),
              shift(in.displayBackground.b, GLSpectrum::kTunedGround.b));
}

}  // namespace

// An unchanged key is never due. A changed one is due at once if nothing was rendered before, and
// otherwise when the interval has passed, counted from the last accepted render and not from the
// last change. `nowMs` must come from a clock that does not run backwards, or the wait grows
// longer.
bool GLSpectrum::RenderDue(uint64_t key, uint64_t renderedKey, std::optional<int64_t> renderedMs, int64_t nowMs) {
  return key != renderedKey && (!renderedMs || nowMs - *renderedMs >= kMinRenderIntervalMs);
}

void GLSpectrum::Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs, int64_t nowMs) const {
  // The factor is at least 3 and follows the canvas scale rounded up: a scale of 2 gives 3, and
  // 3.5 gives 4. It enters only the key, so that a new scale or size counts as a change; a 600 x
  // 200 area at factor 3 is hashed as 1800 x 600.
  const int factor = std::max(kSupersampling, static_cast<int>(std::ceil(canvas.Scale())));
  const uint64_t key =
      InputKey(factor * static_cast<int>(rect.Width()), factor * static_cast<int>(rect.Height()), inputs);
  // Compared before the block below replaces `renderedKey_`. It stays true only when the input has
  // changed but the render is held back, which means that the picture shown is older than
  // `inputs`. Nothing here schedules the late render: it takes another `Draw` after the interval.
  behind_ = key != renderedKey_;
  if (RenderDue(key, renderedKey_, renderedMs_, nowMs)) {
    renderedKey_ = key;
    renderedMs_ = nowMs;
    behind_ = false;
  }
  // The accepted key is passed, not the new `key`; passing the new one would ask for a render on
  // every change and defeat the interval.
  surface_.Draw(canvas, rect, {.supersampling = kSupersampling, .key = renderedKey_}, [&](int, int) {
    const auto& program = ui::SharedGlObject<SpectrumProgram>(canvas);
    if (!program.Use()) return;
    SetUniforms(program, inputs);
    program.Draw();
  });
}
