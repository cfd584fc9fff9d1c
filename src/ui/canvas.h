#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/paint.h"
#include "ui/path.h"
#include "ui/text.h"

namespace ui {

class Gpu;

/// Pixels to draw on: a framebuffer, the part of it to touch, and where the scene lies on it.
struct RenderTarget {
  unsigned framebuffer = 0;
  int height = 0;               // of the framebuffer
  Rect pixels;                  // whole pixels, from the framebuffer's top left
  Point origin;                 // the pixel position of the scene's (0, 0)
  float scale = 1;              // pixels per scene unit
  Rect whole;                   // the picture that `pixels` repaints a part of; empty: `pixels` is all of it
  bool beneathUnknown = false;  // starts from pixels this canvas did not draw: transparent ones, or an earlier frame's
};

/// A line of text as a canvas draws it: its box, and the size after large labels.
struct DrawnText {
  std::string_view text;
  Rect box;
  float size;
  Font font;
  Align align;
  VAlign valign;
  Rect clip;
};

/// While it lives, hears every line of text that canvases on this thread draw, so that a layout check can compare
/// each with its box. Watches nest: the inner one hears while it lives.
class TextWatch {
 public:
  explicit TextWatch(std::function<void(const DrawnText&)> onText);
  ~TextWatch();
  TextWatch(const TextWatch&) = delete;
  TextWatch& operator=(const TextWatch&) = delete;

  static void Tell(const DrawnText& text);

 private:
  std::function<void(const DrawnText&)> onText_;
  TextWatch* outer_;
};

/// How many strokes the canvases on this thread have drawn: each costs the graphics driver several passes.
std::uint64_t StrokesDrawn();

/// Anti-aliased drawing in scene units. Strokes are centred on their outline, and empty rectangles draw nothing.
/// Pictures and shaders are drawn by `Bitmap`, `Layer` and `GlSurface`.
class Canvas {
 public:
  Canvas(Gpu& gpu, const RenderTarget& target, bool largeLabels);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void FillRect(const Rect& rect, const Paint& paint) { FillRoundRect(rect, 0, paint); }
  void FillRoundRect(const Rect& rect, Corners radii, const Paint& paint);
  /// As `FillRoundRect` with one colour, but the whole pixels clear of the corners' curves that an opaque colour
  /// covers are given it as a clear would (copied, each once), which costs the graphics card far less than shading
  /// them.
  void FillOpaqueRoundRect(const Rect& rect, float radius, Color color);
  void FillCircle(Point centre, float radius, const Paint& paint);
  void FillEllipse(const Rect& rect, const Paint& paint);
  void FillTriangle(Point a, Point b, Point c, const Paint& paint);
  void FillPolygon(std::span<const Point> points, const Paint& paint);
  void Fill(const Path& path, const Paint& paint);

  void Line(Point from, Point to, const Paint& paint, const Pen& pen = {});
  void Polyline(std::span<const Point> points, const Paint& paint, const Pen& pen = {});
  void StrokeRect(const Rect& rect, const Paint& paint, const Pen& pen = {}) { StrokeRoundRect(rect, 0, paint, pen); }
  void StrokeRoundRect(const Rect& rect, Corners radii, const Paint& paint, const Pen& pen = {});
  void StrokeCircle(Point centre, float radius, const Paint& paint, const Pen& pen = {});
  void StrokeEllipse(const Rect& rect, const Paint& paint, const Pen& pen = {});
  /// Clockwise when `to` is the larger angle.
  void StrokeArc(Point centre, float radius, float from, float to, const Paint& paint, const Pen& pen = {});
  void Stroke(const Path& path, const Paint& paint, const Pen& pen = {});

  /// A soft shadow of a rounded rectangle that fades out over `blur`.
  void Shadow(const Rect& rect, float radius, float blur, Color color);

  /// One line, aligned in `box` but not clipped to it. To align it at a point, pass a box of no size.
  void Text(std::string_view text, const Rect& box, const TextStyle& style);

  /// Undoes a clip or an opacity when it goes out of scope: `const auto clip = canvas.Clip(rect);`.
  class [[nodiscard]] Scope {
   public:
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    friend class Canvas;
    Scope(Canvas& canvas, const Rect& clip, const Rect& shown, float opacity);

    Canvas& canvas_;
    Rect outerClip_, outerShown_;
    float outerOpacity_;
  };
  Scope Clip(const Rect& rect) { return {*this, clip_.Intersection(rect), shown_.Intersection(rect), opacity_}; }
  Scope Opacity(float opacity) { return {*this, clip_, shown_, opacity_ * opacity}; }
  /// What the opacities in force multiply each drawing's alpha by.
  float OpacityNow() const { return opacity_; }

  /// What can still be drawn on. A control with much to draw may skip what lies outside.
  const Rect& ClipRect() const { return clip_; }
  /// What the clips leave of the whole picture, when only a part of it is repainted.
  const Rect& ShownRect() const { return shown_; }
  /// Pixels per scene unit.
  float Scale() const { return target_.scale; }

  // For the classes that keep pictures on the graphics card.
  /// How often the context's queued drawing has been carried out (`Gpu::Flushes`).
  int64_t Flushes() const;
  Gpu& GetGpu() const { return gpu_; }
  const RenderTarget& Target() const { return target_; }
  bool LargeLabels() const { return largeLabels_; }
  /// `contents` tells the texture's pixels apart from every other's (`NewContents`), so that what is drawn over it can
  /// keep its pixels; 0 when they are not known.
  void FillWithTexture(const Rect& rect, int texture, float opacity, Corners radii = 0, uint64_t contents = 0);
  /// A number no other picture's contents have had, for a picture just rendered.
  static uint64_t NewContents();

  /// The whole pixels that `rect` touches, in scene units.
  Rect WholePixelsAround(const Rect& rect) const;
  /// The whole pixels that lie inside `rect`, in scene units; empty when none does.
  Rect WholePixelsInside(const Rect& rect) const;
  /// Runs `draw` clipped to each part of `area` that the whole pixels inside `hidden` leave (at most four for each),
  /// where a ground drawn later is opaque: what `draw` draws beneath it is not drawn at all, and along those pixels'
  /// edges the parts show as one drawing. Let `area` reach past what `draw` draws, so that its own edge stays as it is.
  template <class Draw>
  void DrawAround(const Rect& area, std::initializer_list<Rect> hidden, const Draw& draw) {
    DrawAround(area, std::span(hidden.begin(), hidden.size()), draw);
  }
  template <class Draw>
  void DrawAround(const Rect& area, std::span<const Rect> hidden, const Draw& draw) {
    for (const Rect& part : PartsAround(area, hidden)) {
      // Only the clip: larger labels are sized by what shows of the whole drawing, not of a part.
      const Scope clip(*this, clip_.Intersection(part), shown_, opacity_);
      draw();
    }
  }
  /// Where opaque grounds that the scene draws after the control being drawn hide part of its draw area, for
  /// `DrawAround`. Set by the scene around each control's drawing.
  std::span<const Rect> GroundsAhead() const { return ahead_; }
  void SetGroundsAhead(std::span<const Rect> grounds) { ahead_ = grounds; }
  /// A hash of what this canvas has drawn so far that shows in the whole pixels around `rect`, which differs whenever
  /// those pixels may; 0 when they are not known from it: they reach outside what is repainted or what can be drawn
  /// on, a picture of unknown contents was drawn there, or the target started from pixels it did not draw.
  uint64_t DrawnBeneath(const Rect& rect) const;
  /// While it lives, what is drawn counts beneath later drawing as one thing, of this key, in the whole pixels around
  /// `rect`: for a drawing there whose key tells all it draws.
  class [[nodiscard]] Recorded {
   public:
    ~Recorded();
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;

   private:
    friend class Canvas;
    Recorded(Canvas& canvas, const Rect& rect, uint64_t key);

    Canvas& canvas_;
    Rect rect_;
    uint64_t key_;
  };
  Recorded RecordAs(const Rect& rect, uint64_t key) { return {*this, rect, key}; }
  /// Shows a picture of the very pixels that a drawing of `key` left in the whole pixels around `rect`, as they were.
  void FillWithKeptPixels(const Rect& rect, int texture, uint64_t key);
  /// What this canvas has drawn so far, as `DrawnBeneath` knows it: for a canvas on the same target, later, that goes
  /// on drawing there (`GoOnFrom`).
  struct Drawn {
    Rect clip;
    uint64_t hash;
  };
  std::vector<Drawn> TakeDrawn() { return std::move(drawn_); }
  void GoOnFrom(std::vector<Drawn> drawn) { drawn_ = std::move(drawn); }
  /// Finishes the queued drawing, so that OpenGL may be used freely until `Resume`.
  void Suspend();
  void Resume();

 private:
  void ClearTo(std::span<const Rect> parts, Color color);
  void ApplyState();
  void Trace(const Path& path);
  void FillTraced(const Paint& paint);
  // Notes a drawing, by a hash of all that decides its pixels but the clip; 0 for contents that are not known.
  void Note(uint64_t hash);

  /// The pixels that the viewport spans.
  const Rect& ViewPixels() const;

  Gpu& gpu_;
  const RenderTarget target_;
  const bool largeLabels_;
  /// The parts of `area` outside the whole pixels inside each of `hidden`, those that meet the clip.
  std::vector<Rect> PartsAround(const Rect& area, std::span<const Rect> hidden) const;

  Rect clip_;
  // A larger label is sized by what shows of its box, which must not depend on the part being repainted.
  Rect shown_;
  float opacity_ = 1;
  std::span<const Rect> ahead_;
  std::vector<Drawn> drawn_;
  int recording_ = 0;
};

}  // namespace ui
