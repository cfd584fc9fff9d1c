#include "ui/canvas.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include <nanovg.h>

#include "ui/gl/gl.h"
#include "ui/gl/gpu.h"
#include "ui/typeface.h"

namespace ui {
namespace {

// An opaque fill of this many whole pixels or more takes them by a clear, which costs a software renderer about half
// of what copying them through the vector drawing does; below it, the flush of the drawing's batch that the clear
// needs costs about what it saves.
constexpr float kClearedPixels = 250000;

Rect Square(Point centre, float radius) { return Rect::Around(centre, 2 * radius, 2 * radius); }

void TraceRect(NVGcontext* vg, const Rect& r, Corners radii) {
  // Clamped here, because the library would squash a radius that is too large into an ellipse.
  const auto fit = [&r](float radius) { return std::min({radius, r.Width() / 2, r.Height() / 2}); };
  nvgBeginPath(vg);
  nvgRoundedRectVarying(vg, r.left, r.top, r.Width(), r.Height(), fit(radii.topLeft), fit(radii.topRight),
                        fit(radii.bottomRight), fit(radii.bottomLeft));
}

// The left end of the baseline.
Point TextOrigin(std::string_view text, const Rect& box, const TextStyle& style, float size) {
  const float across = style.align == Align::Left ? 0 : style.align == Align::Centre ? 0.5f : 1;
  const float down = style.valign == VAlign::Top ? 0 : style.valign == VAlign::Middle ? 0.5f : 1;
  const float width = across > 0 ? TextWidth(text, size, style.font) : 0;
  return box.At(across, down) + Point(-across * width, (TextAscent() - down) * size);
}

thread_local TextWatch* watching = nullptr;
thread_local std::uint64_t strokesDrawn = 0;

// For noticing that a drawing differs, not for storing.
class Hasher {
 public:
  explicit Hasher(uint64_t kind) { Add(kind); }
  Hasher& Add(uint64_t word) {
    hash_ = (hash_ ^ word) * 0xbf58476d1ce4e5b9u;
    hash_ ^= hash_ >> 31;
    return *this;
  }
  Hasher& Add(float value) { return Add(uint64_t{std::bit_cast<uint32_t>(value)}); }
  Hasher& Add(Point p) { return Add(p.x).Add(p.y); }
  Hasher& Add(const Rect& r) { return Add(r.left).Add(r.top).Add(r.right).Add(r.bottom); }
  Hasher& Add(Color c) { return Add(uint64_t{c.ToHex()} << 8 | c.a); }
  Hasher& Add(const Paint& paint) {
    Add(static_cast<uint64_t>(paint.GetKind())).Add(paint.From()).Add(paint.To());
    for (const ColorStop& stop : paint.GetStops()) Add(stop.position).Add(stop.color);
    return *this;
  }
  Hasher& Add(const Path& path) {
    for (const Path::Contour& contour : path.Contours()) {
      Add(uint64_t{contour.points.size()} << 2 | uint64_t{contour.closed} << 1 | uint64_t{contour.hole});
      for (Point p : contour.points) Add(p);
    }
    return *this;
  }
  Hasher& Add(std::string_view text) {
    Add(uint64_t{text.size()});
    for (char c : text) Add(uint64_t{static_cast<unsigned char>(c)});
    return *this;
  }
  uint64_t Value() const { return hash_ | 1; }

 private:
  uint64_t hash_ = 0x9e3779b97f4a7c15u;
};

enum Drawing : uint64_t { kRoundRect = 1, kFill, kStroke, kShadow, kText, kKept, kBeneath, kTexture };

// The area that `parts` cover, described alike however it was cut: bands from top to bottom, each with its runs from
// left to right, and a band joined to the one above it when their runs are the same.
void AddArea(Hasher& hasher, const std::vector<Rect>& parts) {
  std::vector<float> edges;
  for (const Rect& part : parts) edges.insert(edges.end(), {part.top, part.bottom});
  std::ranges::sort(edges);
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<float, float>> runs, above;
  float bandTop = 0;
  const auto addBand = [&](float bottom) {
    hasher.Add(bandTop).Add(bottom).Add(uint64_t{above.size()});
    for (const auto& [left, right] : above) hasher.Add(left).Add(right);
  };
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    runs.clear();
    for (const Rect& part : parts)
      if (part.top <= edges[i] && part.bottom >= edges[i + 1]) runs.emplace_back(part.left, part.right);
    std::ranges::sort(runs);
    size_t joined = 0;
    for (const auto& run : runs) {
      if (joined > 0 && run.first <= runs[joined - 1].second)
        runs[joined - 1].second = std::max(runs[joined - 1].second, run.second);
      else
        runs[joined++] = run;
    }
    runs.resize(joined);
    if (i > 0 && runs == above) continue;
    if (i > 0) addBand(edges[i]);
    bandTop = edges[i];
    above.swap(runs);
  }
  if (!edges.empty()) addBand(edges.back());
}

}  // namespace

TextWatch::TextWatch(std::function<void(const DrawnText&)> onText) : onText_(std::move(onText)), outer_(watching) {
  watching = this;
}

TextWatch::~TextWatch() { watching = outer_; }

void TextWatch::Tell(const DrawnText& text) {
  if (watching) watching->onText_(text);
}

Canvas::Canvas(Gpu& gpu, const RenderTarget& target, bool largeLabels)
    : gpu_(gpu),
      target_(target),
      largeLabels_(largeLabels),
      clip_(target.pixels.Moved(-target.origin.x, -target.origin.y).Scaled(1 / target.scale)),
      shown_(target.whole.IsEmpty() ? clip_
                                    : target.whole.Moved(-target.origin.x, -target.origin.y).Scaled(1 / target.scale)) {
  Resume();
}

Canvas::~Canvas() { Suspend(); }

void Canvas::Suspend() { gpu_.Flush(); }

int64_t Canvas::Flushes() const { return gpu_.Flushes(); }

// A repaint of part of a picture draws in the whole picture's coordinates, the hardware scissor keeping it to its part:
// placed otherwise, a thin triangle along an edge may reach another pixel, or shade one otherwise, so that a control
// drawn again as it was would not be.
const Rect& Canvas::ViewPixels() const { return target_.whole.IsEmpty() ? target_.pixels : target_.whole; }

void Canvas::Resume() {
  const Rect& pixels = ViewPixels();
  gl::glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  gl::glViewport(static_cast<int>(pixels.left), target_.height - static_cast<int>(pixels.bottom),
                 static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()));
  nvgBeginFrame(gpu_.Vg(), pixels.Width(), pixels.Height(), 1);
  nvgTranslate(gpu_.Vg(), target_.origin.x - pixels.left, target_.origin.y - pixels.top);
  nvgScale(gpu_.Vg(), target_.scale, target_.scale);
  ApplyState();
}

void Canvas::ApplyState() {
  nvgScissor(gpu_.Vg(), clip_.left, clip_.top, clip_.Width(), clip_.Height());
  nvgGlobalAlpha(gpu_.Vg(), clip_.IsEmpty() ? 0 : opacity_);
}

Canvas::Scope::Scope(Canvas& canvas, const Rect& clip, const Rect& shown, float opacity)
    : canvas_(canvas), outerClip_(canvas.clip_), outerShown_(canvas.shown_), outerOpacity_(canvas.opacity_) {
  canvas_.clip_ = clip;
  canvas_.shown_ = shown;
  canvas_.opacity_ = opacity;
  canvas_.ApplyState();
}

Canvas::Scope::~Scope() {
  canvas_.clip_ = outerClip_;
  canvas_.shown_ = outerShown_;
  canvas_.opacity_ = outerOpacity_;
  canvas_.ApplyState();
}

void Canvas::Trace(const Path& path) {
  NVGcontext* vg = gpu_.Vg();
  nvgBeginPath(vg);
  for (const Path::Contour& contour : path.Contours()) {
    if (contour.points.size() < 2) continue;
    nvgMoveTo(vg, contour.points[0].x, contour.points[0].y);
    for (Point p : std::span(contour.points).subspan(1)) nvgLineTo(vg, p.x, p.y);
    if (contour.closed) nvgClosePath(vg);
    if (contour.hole) nvgPathWinding(vg, NVG_HOLE);
  }
}

void Canvas::FillTraced(const Paint& paint) {
  nvgFillPaint(gpu_.Vg(), gpu_.Paints().Convert(paint));
  nvgFill(gpu_.Vg());
}

void Canvas::FillRoundRect(const Rect& rect, Corners radii, const Paint& paint) {
  if (rect.IsEmpty()) return;
  Note(Hasher(kRoundRect)
           .Add(rect)
           .Add(radii.topLeft)
           .Add(radii.topRight)
           .Add(radii.bottomRight)
           .Add(radii.bottomLeft)
           .Add(paint)
           .Value());
  TraceRect(gpu_.Vg(), rect, radii);
  FillTraced(paint);
}

void Canvas::FillOpaqueRoundRect(const Rect& rect, float radius, Color color) {
  const float r = std::min({radius, rect.Width() / 2, rect.Height() / 2});
  const Rect wide = rect.Inset(0, r).Intersection(clip_), tall = rect.Inset(r, 0).Intersection(clip_);
  if (color.a != 255 || opacity_ != 1 || recording_ > 0 ||
      (WholePixelsInside(wide).IsEmpty() && WholePixelsInside(tall).IsEmpty()))
    return FillRoundRect(rect, radius, color);
  // Around those pixels the fill itself, cut along them.
  DrawAround(rect.Inset(-2), {wide, tall}, [&] { FillRoundRect(rect, radius, color); });
  const Rect across = WholePixelsInside(wide), down = WholePixelsInside(tall);
  for (const Rect& inside : {across, down})
    if (!inside.IsEmpty()) Note(Hasher(kRoundRect).Add(inside).Add(color).Value());
  // The two bands overlap in the middle, which is drawn once: the wide band, and the tall one above and below it.
  const std::array<Rect, 3> parts =
      across.IsEmpty()
          ? std::array<Rect, 3>{down}
          : std::array<Rect, 3>{across, Rect(down.left, down.top, down.right, std::min(down.bottom, across.top)),
                                Rect(down.left, std::max(down.top, across.bottom), down.right, down.bottom)};
  float area = 0;
  for (const Rect& part : parts)
    if (!part.IsEmpty()) area += part.Width() * part.Height() * target_.scale * target_.scale;
  if (area >= kClearedPixels) return ClearTo(parts, color);
  // The pixels themselves take the colour as a clear would: copied, not blended, with no soft edge. Drawn so, they stay
  // in the vector drawing's batch, where a clear would have to flush what came before it.
  NVGcontext* vg = gpu_.Vg();
  nvgSave(vg);
  nvgGlobalCompositeOperation(vg, NVG_COPY);
  nvgShapeAntiAlias(vg, 0);
  nvgFillColor(vg, nvgRGBA(color.r, color.g, color.b, 255));
  for (const Rect& part : parts) {
    if (part.IsEmpty()) continue;
    nvgBeginPath(vg);
    nvgRect(vg, part.left, part.top, part.Width(), part.Height());
    nvgFill(vg);
  }
  nvgRestore(vg);
}

// Whole pixels, in scene units, set to an opaque colour after what was drawn before.
void Canvas::ClearTo(std::span<const Rect> parts, Color color) {
  Suspend();
  gl::glEnable(GL_SCISSOR_TEST);
  gl::glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1);
  for (const Rect& part : parts) {
    if (part.IsEmpty()) continue;
    const Rect pixels = part.Scaled(target_.scale).Moved(target_.origin.x, target_.origin.y);
    const int left = static_cast<int>(std::lround(pixels.left)), right = static_cast<int>(std::lround(pixels.right));
    const int top = static_cast<int>(std::lround(pixels.top)), bottom = static_cast<int>(std::lround(pixels.bottom));
    gl::glScissor(left, target_.height - bottom, right - left, bottom - top);
    gl::glClear(GL_COLOR_BUFFER_BIT);
  }
  gl::glDisable(GL_SCISSOR_TEST);
  Resume();
}

void Canvas::FillCircle(Point centre, float radius, const Paint& paint) { FillEllipse(Square(centre, radius), paint); }

void Canvas::FillEllipse(const Rect& rect, const Paint& paint) {
  if (!rect.IsEmpty()) Fill(Path().AddEllipse(rect), paint);
}

void Canvas::FillTriangle(Point a, Point b, Point c, const Paint& paint) { FillPolygon(std::array{a, b, c}, paint); }

void Canvas::FillPolygon(std::span<const Point> points, const Paint& paint) {
  Fill(Path().LinesTo(points).Close(), paint);
}

void Canvas::Fill(const Path& path, const Paint& paint) {
  Note(Hasher(kFill).Add(path).Add(paint).Value());
  Trace(path);
  FillTraced(paint);
}

void Canvas::Line(Point from, Point to, const Paint& paint, const Pen& pen) {
  Polyline(std::array{from, to}, paint, pen);
}

void Canvas::Polyline(std::span<const Point> points, const Paint& paint, const Pen& pen) {
  Stroke(Path().LinesTo(points), paint, pen);
}

void Canvas::StrokeRoundRect(const Rect& rect, Corners radii, const Paint& paint, const Pen& pen) {
  if (!rect.IsEmpty()) Stroke(Path().AddRect(rect, radii), paint, pen);
}

void Canvas::StrokeCircle(Point centre, float radius, const Paint& paint, const Pen& pen) {
  StrokeEllipse(Square(centre, radius), paint, pen);
}

void Canvas::StrokeEllipse(const Rect& rect, const Paint& paint, const Pen& pen) {
  if (!rect.IsEmpty()) Stroke(Path().AddEllipse(rect), paint, pen);
}

void Canvas::StrokeArc(Point centre, float radius, float from, float to, const Paint& paint, const Pen& pen) {
  Stroke(Path().Arc(centre, radius, from, to), paint, pen);
}

std::uint64_t StrokesDrawn() { return strokesDrawn; }

void Canvas::Stroke(const Path& path, const Paint& paint, const Pen& pen) {
  ++strokesDrawn;
  NVGcontext* vg = gpu_.Vg();
  Note(Hasher(kStroke)
           .Add(path)
           .Add(paint)
           .Add(pen.width)
           .Add(pen.dash)
           .Add(pen.gap)
           .Add(uint64_t{pen.roundCaps} << 1 | uint64_t{pen.roundJoins})
           .Value());
  pen.dash > 0 ? Trace(path.Dashed(pen.dash, pen.gap)) : Trace(path);
  nvgStrokeWidth(vg, pen.width);
  nvgLineCap(vg, pen.roundCaps ? NVG_ROUND : NVG_BUTT);
  nvgLineJoin(vg, pen.roundJoins ? NVG_ROUND : NVG_MITER);
  nvgStrokePaint(vg, gpu_.Paints().Convert(paint));
  nvgStroke(vg);
}

void Canvas::Shadow(const Rect& rect, float radius, float blur, Color color) {
  if (rect.IsEmpty()) return;
  Note(Hasher(kShadow).Add(rect).Add(radius).Add(blur).Add(color).Value());
  NVGcontext* vg = gpu_.Vg();
  TraceRect(vg, rect.Inset(-blur), 0);
  nvgFillPaint(vg, nvgBoxGradient(vg, rect.left, rect.top, rect.Width(), rect.Height(), radius, blur, ToNvg(color),
                                  ToNvg(kTransparent)));
  nvgFill(vg);
}

uint64_t Canvas::NewContents() {
  static std::atomic<uint64_t> made{0};
  return ++made;
}

void Canvas::FillWithTexture(const Rect& rect, int texture, float opacity, Corners radii, uint64_t contents) {
  Note(contents ? Hasher(kTexture)
                      .Add(contents)
                      .Add(rect)
                      .Add(radii.topLeft)
                      .Add(radii.topRight)
                      .Add(radii.bottomRight)
                      .Add(radii.bottomLeft)
                      .Add(opacity)
                      .Value()
                : 0);
  NVGcontext* vg = gpu_.Vg();
  TraceRect(vg, rect, radii);
  nvgFillPaint(vg, nvgImagePattern(vg, rect.left, rect.top, rect.Width(), rect.Height(), 0, texture, opacity));
  nvgFill(vg);
}

void Canvas::Text(std::string_view text, const Rect& box, const TextStyle& style) {
  if (text.empty() || clip_.IsEmpty()) return;
  const float size = largeLabels_ ? EnlargedTextSize(text, style, box, shown_) : style.size;
  TextWatch::Tell({text, box, size, style.font, style.align, style.valign, clip_});
  const Point offset = target_.origin - ViewPixels().TopLeft();
  const Point origin = TextOrigin(text, box, style, size);
  Note(Hasher(kText).Add(text).Add(size).Add(origin).Add(style.color).Add(uint64_t{style.font == Font::Bold}).Value());
  gpu_.Glyphs().Draw({.text = text,
                      .font = style.font,
                      .size = size * target_.scale,
                      .origin = origin * target_.scale,
                      .offset = offset,
                      .clip = clip_.Scaled(target_.scale).Moved(offset.x, offset.y),
                      .color = style.color.Faded(opacity_)});
}

void Canvas::Note(uint64_t hash) {
  if (recording_ > 0 || clip_.IsEmpty()) return;
  drawn_.push_back({clip_, hash ? Hasher(hash).Add(opacity_).Value() : 0});
}

Rect Canvas::WholePixelsAround(const Rect& rect) const {
  const Point origin = target_.origin;
  return rect.Scaled(target_.scale)
      .Moved(origin.x, origin.y)
      .RoundedOut()
      .Moved(-origin.x, -origin.y)
      .Scaled(1 / target_.scale);
}

Rect Canvas::WholePixelsInside(const Rect& rect) const {
  // A pixel in from each edge, rounded out again, stays inside.
  const Rect inner = rect.Inset(1 / target_.scale);
  return inner.IsEmpty() ? Rect() : WholePixelsAround(inner);
}

std::vector<Rect> Canvas::PartsAround(const Rect& area, std::span<const Rect> hidden) const {
  std::vector<Rect> parts{area};
  for (const Rect& opaque : hidden) {
    const Rect hole = opaque.IsEmpty() ? Rect() : WholePixelsInside(opaque);
    if (!hole.IsEmpty()) parts = CutOut(parts, hole);
  }
  std::erase_if(parts, [this](const Rect& part) { return !part.Intersects(clip_); });
  return parts;
}

uint64_t Canvas::DrawnBeneath(const Rect& rect) const {
  const Rect around = WholePixelsAround(rect);
  const Rect pixels = around.Scaled(target_.scale).Moved(target_.origin.x, target_.origin.y);
  // What lies outside the repainted pixels was drawn by another frame; what lies outside the clip may be the parent's
  // to draw over.
  if (recording_ > 0 || target_.beneathUnknown || !clip_.Contains(rect) ||
      !target_.pixels.Contains(pixels.Inset(0.01f)))
    return 0;
  // A drawing drawn in parts (`DrawAround`) leaves what it would leave drawn once over the parts' area, since they meet
  // on whole pixels; and one drawn later in pixels that nothing between touches might as well have been drawn at once.
  // So each drawing's parts count as one, and how a repaint's clip or the grounds ahead cut it makes no difference.
  struct Beneath {
    uint64_t hash;
    std::vector<Rect> shown, pixels;
  };
  std::vector<Beneath> beneath;
  const auto touches = [](const Beneath& drawing, const Rect& pixels) {
    return std::ranges::any_of(drawing.pixels, [&pixels](const Rect& p) { return p.Intersects(pixels); });
  };
  for (const Drawn& drawn : drawn_) {
    const Rect shown = drawn.clip.Intersection(around);
    if (shown.IsEmpty()) continue;
    if (drawn.hash == 0) return 0;
    const Rect pixels = WholePixelsAround(shown);
    auto same = beneath.rbegin();
    while (same != beneath.rend() && same->hash != drawn.hash && !touches(*same, pixels)) ++same;
    if (same != beneath.rend() && same->hash == drawn.hash && !touches(*same, pixels)) {
      same->shown.push_back(shown);
      same->pixels.push_back(pixels);
    } else {
      beneath.push_back({drawn.hash, {shown}, {pixels}});
    }
  }
  Hasher hasher(kBeneath);
  hasher.Add(target_.scale).Add(target_.origin).Add(around).Add(opacity_);
  for (const Beneath& drawing : beneath) AddArea(hasher.Add(drawing.hash), drawing.shown);
  return hasher.Value();
}

Canvas::Recorded::Recorded(Canvas& canvas, const Rect& rect, uint64_t key)
    : canvas_(canvas), rect_(canvas.WholePixelsAround(rect)), key_(key) {
  ++canvas_.recording_;
}

Canvas::Recorded::~Recorded() {
  if (--canvas_.recording_ == 0) canvas_.drawn_.push_back({rect_, Hasher(kKept).Add(key_).Value()});
}

void Canvas::FillWithKeptPixels(const Rect& rect, int texture, uint64_t key) {
  // Every pixel of the picture is shown whole, the clip's soft edge being already in it.
  const Rect around = WholePixelsAround(rect);
  NVGcontext* vg = gpu_.Vg();
  nvgScissor(vg, around.left, around.top, around.Width(), around.Height());
  nvgGlobalAlpha(vg, 1);
  TraceRect(vg, around, 0);
  nvgFillPaint(vg, nvgImagePattern(vg, around.left, around.top, around.Width(), around.Height(), 0, texture, 1));
  nvgFill(vg);
  ApplyState();
  if (recording_ == 0) drawn_.push_back({around, Hasher(kKept).Add(key).Value()});
}

}  // namespace ui
