/*
 * Picks the simplest NanoVG paint that can show a given paint: a solid colour, NanoVG's own
 * two-colour gradient, or a texture sampled from the stops. `Convert` chooses, and the two ramp
 * methods fill their pixels through `ColorAt`. Textures made by `Upload` collect in `textures_`
 * and must live until the drawing that uses them has been carried out; `Gpu::Flush` then releases
 * them.
 */
#include "ui/gl/paint_converter.h"

namespace ui {
namespace {

constexpr int kLinearTexels = 256;
constexpr int kRadialTexels = 96;

// Premultiplied, as NanoVG blends its own gradients.
Color ColorAt(std::span<const ColorStop> stops, float position) {
  if (position <= stops.front().position) return Premultiplied(stops.front().color);
  for (size_t i = 1; i < stops.size(); ++i) {
    const ColorStop &before = stops[i - 1], &after = stops[i];
    // With stops at 0, 0.5 and 1, position 0.6 passes the first span and lies 0.2 into the second.
    // Two stops at one position make a hard edge: their empty span is always passed over, so the
    // division below never has a zero divisor.
    if (position >= after.position) continue;
    const float amount = (position - before.position) / (after.position - before.position);
    return Mix(Premultiplied(before.color), Premultiplied(after.color), amount);
  }
  return Premultiplied(stops.back().color);
}

NVGpaint SolidPaint(Color color) {
  NVGpaint paint{};
  nvgTransformIdentity(paint.xform);
  // NanoVG's shader divides by the feather, so it must not be zero even though both colours are
  // equal.
  paint.feather = 1;
  paint.innerColor = paint.outerColor = ToNvg(color);
  return paint;
}

}  // namespace

NVGpaint PaintConverter::Convert(const Paint& paint) {
  const auto stops = paint.GetStops();
  // Without a length there is no axis to divide or turn, so the last colour, which would fill
  // everything beyond the end, stands for the whole. A paint needs at least one stop.
  if (stops.size() == 1 || paint.From() == paint.To()) return SolidPaint(stops.back().color);
  if (stops.size() == 2) return TwoStops(paint);
  return paint.GetKind() == Paint::Kind::Linear ? LinearRamp(paint) : RadialRamp(paint);
}

NVGpaint PaintConverter::TwoStops(const Paint& paint) const {
  const ColorStop first = paint.GetStops()[0], last = paint.GetStops()[1];
  const Point from = paint.From(), axis = paint.To() - from;
  if (paint.GetKind() == Paint::Kind::Radial) {
    return nvgRadialGradient(vg_, from.x, from.y, axis.x * first.position, axis.x * last.position, ToNvg(first.color),
                             ToNvg(last.color));
  }
  // NanoVG's gradient has no stop positions, so its ends move instead: stops at 0.2 and 0.8 on an
  // axis of 100 run from 20 to 80.
  const Point start = from + axis * first.position, end = from + axis * last.position;
  return nvgLinearGradient(vg_, start.x, start.y, end.x, end.y, ToNvg(first.color), ToNvg(last.color));
}

NVGpaint PaintConverter::LinearRamp(const Paint& paint) {
  std::vector<Color> pixels;
  // Dividing by 255 puts the first texel at position 0 and the last at exactly 1.
  for (int i = 0; i < kLinearTexels; ++i) pixels.push_back(ColorAt(paint.GetStops(), i / (kLinearTexels - 1.0f)));
  const Point from = paint.From(), axis = paint.To() - from;
  return nvgImagePattern(vg_, from.x, from.y, Distance(from, paint.To()), 1, std::atan2(axis.y, axis.x),
                         Upload(pixels, kLinearTexels), 1);
}

NVGpaint PaintConverter::RadialRamp(const Paint& paint) {
  // The outermost texels lie on the radius, so that the last colour goes on beyond it.
  constexpr float kMiddle = (kRadialTexels - 1) / 2.0f;
  std::vector<Color> pixels;
  for (int y = 0; y < kRadialTexels; ++y)
    for (int x = 0; x < kRadialTexels; ++x)
      pixels.push_back(ColorAt(paint.GetStops(), std::hypot(x - kMiddle, y - kMiddle) / kMiddle));
  // Scaled so that the centres of the outermost texels fall on the radius: for a radius of 95 the
  // side is 192, a texel is 2 wide, and 47.5 texels make 95.
  const float side = Distance(paint.From(), paint.To()) * kRadialTexels / kMiddle;
  const Rect square = Rect::Around(paint.From(), side, side);
  return nvgImagePattern(vg_, square.left, square.top, side, side, 0, Upload(pixels, kRadialTexels), 1);
}

int PaintConverter::Upload(const std::vector<Color>& pixels, int width) {
  const int height = static_cast<int>(pixels.size()) / width;
  // Passes the colours as raw bytes, which relies on `Color` being just r, g, b and a in that
  // order. `pixels` must not be empty.
  return textures_.emplace_back(nvgCreateImageRGBA(vg_, width, height, NVG_IMAGE_PREMULTIPLIED, &pixels[0].r));
}

void PaintConverter::ReleaseTextures() {
  for (int texture : textures_) nvgDeleteImage(vg_, texture);
  textures_.clear();
}

}  // namespace ui
