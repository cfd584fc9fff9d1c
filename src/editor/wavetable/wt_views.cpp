/*
 * Draws the wavetable in its linked views and turns pointer positions back into frames, samples
 * and values. One layout splits the page into rectangles, and the views draw into them from a
 * shared data record that holds the table, the selection, the frame range and the zoom. Drawing
 * and hit testing use the same insets and formulas, so a change to one side of such a pair needs
 * the same change in its inverse. A new table enters through SetTable, which also makes the
 * thinned copy for the 3D surface; Draw then paints the surface first and the marks and flat views
 * after it.
 */
#include "editor/wavetable/wt_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "model/wavetable/wt_brush.h"
#include "model/wavetable/wt_harmonics.h"
#include "model/wavetable/wt_layer.h"

namespace editor {
namespace {

// The map shows 64 by 64 cells, so the drawing loop steps 4 frames and 32 samples per cell. Those
// steps are written out there and have to change together with this number.
constexpr int kTopCells = 64;
constexpr float kMaxWaveZoom = 64;
// The 3D surface and the marks over it are inset by the same amount. If they differed, the
// selected frame's line would slide off the surface.
constexpr float kSurfaceInset = 14;

const ui::Color kViewFill = ui::Rgb(16, 18, 24), kViewFrame = ui::Rgb(60, 66, 80), kWave = ui::Rgb(110, 200, 255);
const ui::Color kSelected = ui::Rgb(255, 200, 110), kRangeLine = ui::Rgba(255, 255, 255, 120);
const ui::Color kLabel = ui::Rgb(120, 128, 142);

// An empty table reads as silence. Otherwise frame and sample must be in range, as there is no
// check. Frames lie one after another, so frame 2, sample 5 is at 2 * kWtFrameSize + 5.
float Sample(const WtViewData& data, int frame, int sample) {
  return data.table.empty() ? 0 : data.table[std::size_t{kWtFrameSize} * frame + sample];
}

// Blue through violet for values below the line, to amber at full scale above it.
ui::Color LevelColour(float value) {
  const float a = std::clamp(value, -1.0f, 1.0f);
  // The clamp comes before the cast, because converting a float that does not fit into uint8_t is
  // undefined.
  const auto channel = [](float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f)); };
  // Both formulas meet at the line: just above 0 this gives about (150, 60, 155), the same as the
  // other at 0. Full scale is (255, 150, 60) above and (45, 80, 210) below.
  if (a > 0) return ui::Rgb(channel(105 * a + 150), channel(90 * a + 60), channel(155 - 95 * a));
  return ui::Rgb(channel((a + 1) * 105 + 45), channel(80 - (a + 1) * 20), channel(210 - (a + 1) * 55));
}

// Each oscillator's own colour, as its wave is drawn elsewhere.
ui::Color OscColour(int osc) {
  constexpr std::array<std::array<std::uint8_t, 3>, 3> kColours = {{{120, 180, 255}, {150, 220, 170}, {190, 150, 245}}};
  // An index outside 0 to 2 takes the nearest colour instead of reading past the table.
  const auto& c = kColours[static_cast<std::size_t>(std::clamp(osc, 0, 2))];
  return ui::Rgb(c[0], c[1], c[2]);
}

// The name of a view in a small box at its top right.
void ViewLabel(ui::Canvas& canvas, const ui::Rect& rect, const std::string& text) {
  const ui::Rect box{rect.right - 62, rect.top + 6, rect.right - 8, rect.top + 24};
  canvas.FillRoundRect(box, 3, ui::Rgb(46, 46, 46));
  canvas.StrokeRoundRect(box, 3, ui::Rgba(112, 112, 112, 150), 1);
  canvas.Text(text, box, {10, ui::Rgb(210, 212, 220)});
}

// Fills the whole rectangle, so it has to come before anything else a view draws there.
void Box(ui::Canvas& canvas, const ui::Rect& rect, std::string_view label) {
  canvas.FillRoundRect(rect, 4, kViewFill);
  canvas.StrokeRoundRect(rect, 4, kViewFrame, 1);
  canvas.Text(label, {rect.left + 8, rect.top + 4, rect.left + 80, rect.top + 18},
              {9, kLabel, ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
}

}  // namespace

// Keeps 318 free at the right and 78 at the bottom, where the strip goes. The top view and
// overview are squares of side d at the right, and the other two views fill the left, with gaps of
// 6 between them.
WtViewLayout::WtViewLayout(const ui::Rect& bounds) {
  const float a = bounds.left + 10, b = bounds.right - 318, c = bounds.bottom - 78, e = bounds.top + 50;
  // For bounds of 1000 by 700 from the origin, the area is 10 to 682 by 50 to 622. d is the
  // smaller of 302.4 and 283, so 283; g is 393 and h is 450.4. The height limit lets two squares
  // and their gap fit above each other.
  const float d = std::min(0.45f * (b - a), 0.5f * (c - e - 6)), g = b - d - 6, h = c - 0.3f * (c - e);
  perspective = {a, e, g, h - 6};
  top = {b - d, e, b, e + d};
  frame = {a, h, g, c};
  overview = {b - d, c - d, b, c};
  strip = {bounds.left + 10, bounds.bottom - 72, bounds.right - 318, bounds.bottom - 10};
  stripLeft = {strip.left, strip.top, strip.left + 22, strip.bottom};
  stripRight = {strip.right - 22, strip.top, strip.right, strip.bottom};
}

// The 26 is the arrow's 22 plus a gap of 4. Taking 2 off both sides of a cell leaves 4 between
// neighbours. k is not checked.
ui::Rect WtViewLayout::StripCell(int k) const {
  const float left = strip.left + 26, right = strip.right - 26;
  const float width = (right - left) / kStripCells;
  return {left + static_cast<float>(k) * width + 2, strip.top + 4, left + static_cast<float>(k + 1) * width - 2,
          strip.bottom - 4};
}

void WtTopView::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, {});
  const ui::Rect inner = rect.Inset(10);
  const float cw = inner.Width() / kTopCells, ch = inner.Height() / kTopCells;
  for (int row = 0; row < kTopCells; ++row)
    for (int column = 0; column < kTopCells; ++column) {
      // Cells show single samples, not averages, so a narrow spike between the sampled points does
      // not appear here.
      const int frame = row * 4, sample = column * 32;
      const float y = inner.bottom - static_cast<float>(row + 1) * ch;
      // Cells are drawn half a pixel larger than their pitch so that no seams show between them.
      canvas.FillRect(ui::Rect::Sized(inner.left + static_cast<float>(column) * cw, y, cw + 0.5f, ch + 0.5f),
                      LevelColour(Sample(data, frame, sample)));
    }
  // Frame 0 lies on the bottom edge and 255 on the top, the reverse of screen y. FrameAt undoes
  // this mapping.
  const auto frameY = [&](float frame) { return inner.bottom - frame / 255 * inner.Height(); };
  // The frames that edits leave alone are shaded.
  const auto shade = [&](float from, float to) {
    // Skips empty spans: with a range that starts at frame 0, Inside asks for 0 to -0.5 and
    // nothing is drawn.
    if (to > from) canvas.FillRect({inner.left, frameY(to), inner.right, frameY(from)}, ui::Rgba(0, 0, 0, 110));
  };
  const auto start = static_cast<float>(data.rangeStart), end = static_cast<float>(data.rangeEnd);
  const auto selected = static_cast<float>(data.selFrame);
  switch (data.rangeMode) {
    case FrameRangeMode::Inside:
      // The half frame puts the edge between frames, so a range from 10 is shaded up to 9.5 and
      // frame 10 stays clear.
      shade(0, start - 0.5f);
      shade(end + 0.5f, 255);
      break;
    // Here the range itself is what edits leave alone, so the shade falls between the handles.
    case FrameRangeMode::Outside: shade(start - 0.5f, end + 0.5f); break;
    case FrameRangeMode::Selected:
      shade(0, selected - 0.5f);
      shade(selected + 0.5f, 255);
      break;
    case FrameRangeMode::All: break;
  }
  if (data.rangeMode != FrameRangeMode::All)
    for (const float frame : {start, end})
      canvas.Line({inner.left, frameY(frame)}, {inner.right, frameY(frame)}, kRangeLine, 1);
  canvas.Line({inner.left, frameY(selected)}, {inner.right, frameY(selected)}, kSelected, 1.4f);
  canvas.Text("TOP", {rect.left + 12, rect.top + 12, rect.left + 48, rect.top + 26},
              {9, ui::Rgb(230, 234, 240), ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
}

// Rounds to the nearest frame and clamps, so a drag past the edge stays on the first or last one.
// With an inner height of 510, a pointer 100 above the bottom gives frame 50.
int WtTopView::FrameAt(const ui::Rect& rect, float y) {
  const ui::Rect inner = rect.Inset(10);
  return std::clamp(static_cast<int>((inner.bottom - y) / inner.Height() * 255 + 0.5f), 0, 255);
}

// The top view spans the frame's samples across its inner width and the frames up its inner height; the perspective
// surface spans the samples over 0.88 of its smaller side at zoom 1, and the spot is drawn flattened as the surface
// looks.
ui::Point BrushSpotRadii(int view, const ui::Rect& rect, float viewZoom, float brushSize) {
  constexpr float kLeastHalfWidth = 4, kLeastHalfHeight = 3, kSurfaceSpan = 0.88f, kFlattening = 0.75f;
  const float samples = BrushSampleRadius(brushSize) / kWtFrameSize;
  ui::Point radii;
  if (view == 1) {
    // The same inset as in WtTopView::Draw, so the spot matches the cells it covers.
    const ui::Rect inner = rect.Inset(10);
    radii = {inner.Width() * samples, inner.Height() * BrushFrameRadius(brushSize) / kWtFrames};
  } else {
    const float half = std::min(rect.Width(), rect.Height()) * kSurfaceSpan * viewZoom * samples;
    radii = {half, kFlattening * half};
  }
  // The lower limits keep the spot visible for a tiny brush or a small view: at least 8 wide and 6
  // high in full.
  return {std::max(kLeastHalfWidth, radii.x), std::max(kLeastHalfHeight, radii.y)};
}

// Holds the mapping between samples and pixels for the frame view. Scroll is the fraction of the
// frame at the left edge and is taken as given, while zoom is held at 1 or more, so SampleAt can
// divide by it. Centre and amplitude are computed from plot, which therefore has to be declared
// before them in the class.
WtWavePlot::WtWavePlot(const ui::Rect& frameView, float zoom, float scroll)
    : plot(frameView.Inset(12)),
      centre(plot.CentreY()),
      amplitude(0.42f * plot.Height()),
      zoom(std::clamp(zoom, 1.0f, kMaxWaveZoom)),
      scroll(scroll) {}

// With zoom 2 and scroll 0.25 the plot shows the fractions 0.25 to 0.75 of the frame, so with 2048
// samples it runs from sample 511.75 to 1535.25.
float WtWavePlot::XOf(float sample) const {
  return (sample / (kWtFrameSize - 1) - scroll) * zoom * plot.Width() + plot.left;
}

// Inverse of XOf, neither rounded nor clamped: a pointer outside the plot can give a sample below
// 0 or past the end, which the caller has to handle.
float WtWavePlot::SampleAt(float x) const {
  return ((x - plot.left) / std::max(1.0f, plot.Width()) / zoom + scroll) * (kWtFrameSize - 1);
}

// Clamped to full scale, since 1 lies at 0.42 of the plot's height from the centre and the pointer
// can go beyond it.
float WtWavePlot::ValueAt(float y) const { return std::clamp((centre - y) / std::max(1.0f, amplitude), -1.0f, 1.0f); }

// Zooms around u, the pointer's place as a fraction of the plot's width: scroll + u / zoom stays
// the same unless a limit steps in. One notch from zoom 1 at u = 0.5 gives zoom 1.15 and scroll
// 0.065. The incoming zoom must be above 0.
void ZoomWavePlot(float& zoom, float& scroll, float u, float notches) {
  constexpr float kZoomPerNotch = 0.15f;
  const float z = std::clamp(zoom * (1 + kZoomPerNotch * notches), 1.0f, kMaxWaveZoom);
  // Needs the old and the new zoom, so zoom is overwritten after it. The upper limit keeps the
  // right edge within the frame and is 0 at zoom 1.
  scroll = std::clamp(scroll + u / zoom - u / z, 0.0f, 1 - 1 / z);
  zoom = z;
}

// A drag to the right lowers the scroll, so the wave follows the pointer. At width 400 and zoom 4,
// a drag of 100 moves it by 0.0625 of the frame. Zoom must be at least 1, or the upper limit falls
// below the lower one.
void PanWavePlot(float& scroll, float zoom, float dx, float width) {
  scroll = std::clamp(scroll - dx / std::max(1.0f, width) / zoom, 0.0f, 1 - 1 / zoom);
}

void WtFrameView::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, {});
  ViewLabel(canvas, rect, "FRAME " + std::to_string(data.selFrame + 1));
  const WtWavePlot w(rect, data.waveZoom, data.waveScroll);
  const ui::Rect& p = w.plot;
  // The 32 extra samples on both sides carry the curve past the edges, where the clip cuts it.
  // Zoom 2 with scroll 0.25 gives 479 to 1567.
  const int s0 = std::max(static_cast<int>(2047 * w.scroll) - 32, 0);
  const int s1 = std::min(32 + static_cast<int>(2047 * (w.scroll + 1 / w.zoom)), kWtFrameSize - 1);
  {
    // The clip lasts to the end of this block. The help text reaches below the plot and is drawn
    // after it for that reason.
    const auto clip = canvas.Clip(p);
    canvas.Line({p.left, w.centre}, {p.right, w.centre}, ui::Rgba(120, 130, 160, 40), 0.6f);
    if (!data.table.empty()) {
      // Every eighth frame's reach around the line, under the selected frame.
      for (int s = s0; s <= s1; s += 16) {
        // Starting at 0 means that the band touches the centre line even where the scanned frames
        // all lie on one side of it.
        float high = 0, low = 0;
        for (int f = 0; f < kWtFrames; f += 8) {
          high = std::max(high, Sample(data, f, s));
          low = std::min(low, Sample(data, f, s));
        }
        const float x0 = w.XOf(static_cast<float>(s)), x1 = w.XOf(static_cast<float>(s + 16)) + 0.5f;
        if (high > 0.001f) canvas.FillRect({x0, w.YOf(high), x1, w.centre}, LevelColour(high).WithAlpha(60));
        if (low < -0.001f) canvas.FillRect({x0, w.centre, x1, w.YOf(low)}, LevelColour(low).WithAlpha(60));
      }
      // The step shrinks as the zoom grows: 16 samples at zoom 1, 4 at zoom 4, and single samples
      // from zoom 16 on.
      const int step = std::max(1, static_cast<int>(16 / w.zoom));
      std::vector<ui::Point> curve;
      for (int s = s0; s <= s1; s += step)
        curve.push_back({w.XOf(static_cast<float>(s)), w.YOf(std::clamp(Sample(data, data.selFrame, s), -1.0f, 1.0f))});
      if (!curve.empty()) {
        canvas.Fill(ui::Path().AddAreaToLevel(curve, w.centre), ui::Rgba(120, 200, 255, 70));
        canvas.Polyline(curve, ui::Rgba(245, 248, 255, 240), 1.8f);
      }
      if (data.frameMode == WtFrameMode::Wave)
        for (std::size_t k = 0; k < data.wavePoints.size(); ++k) {
          // Nodes store a sample position alone; their height is read from the table, so they stay
          // on the curve when it changes.
          const int s = data.wavePoints[k];
          if (s < s0 || s > s1) continue;
          const ui::Rect dot =
              ui::Rect::Around({w.XOf(static_cast<float>(s)), w.YOf(Sample(data, data.selFrame, s))}, 9, 9);
          // dragPoint is an index into wavePoints, not a sample number.
          canvas.FillEllipse(dot,
                             static_cast<int>(k) == data.dragPoint ? ui::Rgb(255, 200, 120) : ui::Rgb(120, 200, 255));
          canvas.StrokeEllipse(dot, ui::Rgb(245, 248, 255), 1.2f);
        }
    }
  }
  // The range is tested first, because a frame outside it cannot be edited in either mode.
  const std::string_view help = !data.frameInScope ? "Frame is outside the edit range"
                                : data.frameMode == WtFrameMode::Draw
                                    ? "LMB draw | Shift+LMB straight line | RMB drag pan | Wheel zoom | Brush Radius "
                                      "spreads to nearby frames"
                                    : "LMB add / drag node | RMB delete node / drag pan | Wheel zoom";
  canvas.Text(help, {p.left + 2, rect.bottom - 20, p.right, rect.bottom - 6},
              {9, data.frameInScope ? ui::Rgba(150, 160, 190, 140) : ui::Rgba(255, 150, 150, 200), ui::Align::Left});
}

// The sines and cosines are worked out once here, because a hit test projects well over a thousand
// points.
WtPerspective::WtPerspective(const ui::Rect& surface, const WtViewData& data)
    : surface_(surface),
      data_(data),
      cy_(std::cos(data.viewYaw)),
      sy_(std::sin(data.viewYaw)),
      cp_(std::cos(data.viewPitch)),
      sp_(std::sin(data.viewPitch)),
      scale_(0.34f * data.viewZoom),
      aspect_(surface.Width() / std::max(1.0f, surface.Height())) {}

// As the surface's vertex stage places a point: the table lies on x (samples) and y (frames), its values stand up.
ui::Point WtPerspective::Project(float frame, float sample, float value) const {
  constexpr float kHeight = 0.55f, kEye = 5.5f, kNearest = 0.1f;
  // Samples and frames both run from -1 to 1, so the view turns about the middle of the table.
  const float px = 2 * sample / (kWtFrameSize - 1) - 1, py = 2 * frame / (kWtFrames - 1) - 1, pz = value * kHeight;
  const float x1 = cy_ * px + sy_ * py, y1 = -sy_ * px + cy_ * py;
  // Yaw has turned the table in its plane; pitch now tilts it. With a positive sine of the pitch,
  // a higher value gives a smaller y, which is further up the screen.
  const float cx = x1, cyv = cp_ * y1 - sp_ * pz, cz = sp_ * y1 + cp_ * pz;
  // Points at depth 0 keep their size and nearer ones grow. At or behind the near limit the factor
  // falls back to 1, so the division cannot blow up or flip the point.
  const float d = kEye + cz, q = d > kNearest ? kEye / d : 1;
  float x = 2 * cx * scale_ * q, y = 2 * cyv * scale_ * q;
  // Shrinks the longer side so that a unit has the same length both ways. In a 400 by 200 view, x
  // is halved and one unit is 100 pixels across and 100 down.
  if (aspect_ > 1) {
    x /= aspect_;
  } else {
    y *= aspect_;
  }
  return {surface_.left + (x + 1) / 2 * surface_.Width(), surface_.top + (y + 1) / 2 * surface_.Height()};
}

float WtPerspective::Value(int frame, int sample) const { return Sample(data_, frame, sample); }

// Gives ascending frames without repeats: 0, 8, 16 up to the last one, plus the selected frame and
// its neighbours. HitTest and FrameAt rely on the order, as they treat adjacent entries as
// neighbours on the surface. The list is never empty.
std::vector<int> WtPerspective::LineFrames() const {
  std::vector<int> frames;
  for (int f = 0; f < kWtFrames; f += 8) frames.push_back(f);
  frames.push_back(kWtFrames - 1);
  for (int f = data_.selFrame - 1; f <= data_.selFrame + 1; ++f)
    if (f >= 0 && f < kWtFrames) frames.push_back(f);
  // std::unique drops adjacent repeats only, so the sort has to come first.
  std::ranges::sort(frames);
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

// Searches in two passes, since projecting the whole table would cost far more: first coarse
// points along the line frames, then a finer grid around the best one. Returns nothing when the
// pointer is off the view or more than 28 pixels from the nearest coarse point.
std::optional<WtPerspective::Hit> WtPerspective::HitTest(ui::Point pointer) const {
  constexpr int kLinePoints = 33, kPointStep = 64, kRefineStep = 8;
  constexpr float kMaxDistance2 = 28 * 28;
  if (!surface_.Contains(pointer)) return std::nullopt;
  const auto distance2 = [&](ui::Point p) {
    return (p.x - pointer.x) * (p.x - pointer.x) + (p.y - pointer.y) * (p.y - pointer.y);
  };
  const std::vector<int> lines = LineFrames();
  float best = std::numeric_limits<float>::max();
  std::size_t bestLine = 0;
  int bestPoint = 0;
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (int i = 0; i < kLinePoints; ++i) {
      // The last of the 33 points would land one past the end of the frame, so it is pulled back
      // to the final sample.
      const int s = std::min(kPointStep * i, kWtFrameSize - 1);
      const float d = distance2(Project(static_cast<float>(lines[l]), static_cast<float>(s), Value(lines[l], s)));
      if (d < best) {
        best = d;
        bestLine = l;
        bestPoint = i;
      }
    }
  if (best > kMaxDistance2) return std::nullopt;
  Hit hit{lines[bestLine], std::min(kPointStep * bestPoint, kWtFrameSize - 1)};
  // The fine search reaches to the neighbouring lines. From frame 16 and sample 640 it covers
  // frames 8 to 24 and samples 576 to 704, if the selection adds no closer lines. At the first or
  // last line it stops at that line.
  const int fromFrame = lines[bestLine > 0 ? bestLine - 1 : bestLine];
  const int toFrame = lines[std::min(bestLine + 1, lines.size() - 1)];
  const int fromSample = std::max(kPointStep * bestPoint - kPointStep, 0);
  const int toSample = std::min(kPointStep * bestPoint + kPointStep, kWtFrameSize - 1);
  for (int f = fromFrame; f <= toFrame; ++f)
    for (int s = fromSample; s <= toSample; s += kRefineStep) {
      const float d = distance2(Project(static_cast<float>(f), static_cast<float>(s), Value(f, s)));
      // best still holds the coarse distance, so the result is replaced only by a point that is
      // closer.
      if (d < best) {
        best = d;
        hit = {f, s};
      }
    }
  return hit;
}

// Paints over the finished surface and builds its own projection from the same data and inset, so
// the marks lie on it.
void WtPerspective::DrawMarks(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  const WtPerspective view(rect.Inset(kSurfaceInset), data);
  {
    const auto clip = canvas.Clip(rect.Inset(kSurfaceInset));
    // The frames that edits leave alone lie under a shadow on the table's floor.
    const auto shade = [&](int a, int b) {
      // An empty side arrives as a reversed pair, such as 0 to -1 when the range starts at the
      // first frame.
      if (b < a) return;
      const float fa = static_cast<float>(a), fb = static_cast<float>(b), last = kWtFrameSize - 1;
      // The corners go round the edge in turn; any other order would make the shape cross itself.
      const std::vector<ui::Point> quad = {view.Project(fa, 0, 0), view.Project(fa, last, 0), view.Project(fb, last, 0),
                                           view.Project(fb, 0, 0)};
      canvas.FillPolygon(quad, ui::Rgba(0, 0, 0, 110));
    };
    switch (data.rangeMode) {
      case FrameRangeMode::Inside:
        shade(0, data.rangeStart - 1);
        shade(data.rangeEnd + 1, kWtFrames - 1);
        break;
      case FrameRangeMode::Selected:
        shade(0, data.selFrame - 1);
        shade(data.selFrame + 1, kWtFrames - 1);
        break;
      case FrameRangeMode::Outside: shade(data.rangeStart, data.rangeEnd); break;
      case FrameRangeMode::All: break;
    }
    std::vector<ui::Point> line;
    // 33 points draw the line, the same sample positions that HitTest tries first.
    for (int i = 0; i <= 32; ++i) {
      const int sample = std::min(64 * i, kWtFrameSize - 1);
      line.push_back(view.Project(static_cast<float>(data.selFrame), static_cast<float>(sample),
                                  Sample(data, data.selFrame, sample)));
    }
    canvas.Polyline(line, ui::Rgba(245, 248, 255, 240), 2);
  }
  canvas.Text("LMB sculpt | RMB orbit | Wheel zoom | Ctrl+LMB frame line",
              {rect.left + 8, rect.bottom - 20, rect.right - 8, rect.bottom - 6},
              {9, ui::Rgba(150, 160, 190, 140), ui::Align::Left});
  DrawAxisGizmo(canvas, rect, data);
  ViewLabel(canvas, rect, "PERS");
}

// Which way the table's three axes point as the view is turned, front last.
void WtPerspective::DrawAxisGizmo(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  const ui::Point centre{rect.right - 36, rect.top + 59};
  canvas.FillCircle(centre, 31, ui::Rgba(12, 14, 20, 150));
  canvas.StrokeCircle(centre, 31, ui::Rgba(200, 210, 230, 70), 1);
  const float cy = std::cos(data.viewYaw), sy = std::sin(data.viewYaw);
  const float cp = std::cos(data.viewPitch), sp = std::sin(data.viewPitch);
  struct Axis {
    float x, y, depth;
    ui::Color colour;
    std::string_view name;
  };
  std::array<Axis, 3> axes{};
  const float model[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const ui::Color colours[3] = {ui::Rgb(232, 86, 96), ui::Rgb(124, 210, 108), ui::Rgb(86, 156, 255)};
  constexpr std::string_view kNames[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    // The same turn and tilt as in Project but without perspective, so the axes keep their scale
    // and still match the surface.
    const float x1 = cy * model[a][0] + sy * model[a][1], y1 = -sy * model[a][0] + cy * model[a][1];
    axes[a] = {x1, cp * y1 - sp * model[a][2], sp * y1 + cp * model[a][2], colours[a], kNames[a]};
  }
  // A larger depth is further from the eye, as in Project, so the nearest axis is drawn last and
  // covers the others.
  std::ranges::sort(axes, [](const Axis& a, const Axis& b) { return a.depth > b.depth; });
  for (const Axis& axis : axes) {
    // The tip lies at most 20 from the centre and its disc adds 8, which stays inside the backing
    // circle of 31.
    const ui::Point tip{centre.x + 20 * axis.x, centre.y + 20 * axis.y};
    canvas.Line(centre, tip, axis.colour, 2.2f);
    canvas.FillCircle(tip, 8, axis.colour);
    canvas.StrokeCircle(tip, 8, ui::Rgba(255, 255, 255, 90), 1);
    canvas.Text(axis.name, ui::Rect::Around(tip, 16, 16), {11, ui::Rgb(255, 255, 255), ui::Align::Centre});
  }
  canvas.FillCircle(centre, 2.2f, ui::Rgb(230, 234, 240));
}

// Gives a valid frame for any pointer position. A direct hit wins; otherwise it picks the sample
// column nearest in x and looks for the pointer's height along that column.
int WtPerspective::FrameAt(ui::Point pointer) const {
  if (const std::optional<Hit> hit = HitTest(pointer)) return hit->frame;
  // Off the surface: between the lines that enclose the pointer along the column nearest to it.
  constexpr int kColumns = 33, kPointStep = 64;
  const std::vector<int> lines = LineFrames();
  // One line stands for the whole surface when choosing the column, which avoids projecting the
  // full grid again.
  const int middle = lines[lines.size() / 2];
  int column = 0;
  float nearest = std::numeric_limits<float>::max();
  for (int i = 0; i < kColumns; ++i) {
    const int s = std::min(kPointStep * i, kWtFrameSize - 1);
    const float d =
        std::abs(Project(static_cast<float>(middle), static_cast<float>(s), Value(middle, s)).x - pointer.x);
    if (d < nearest) {
      nearest = d;
      column = i;
    }
  }
  const int s = std::min(kPointStep * column, kWtFrameSize - 1);
  const auto yOf = [&](int f) { return Project(static_cast<float>(f), static_cast<float>(s), Value(f, s)).y; };
  for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
    const float a = yOf(lines[j]), b = yOf(lines[j + 1]);
    if (std::abs(b - a) > 0.01f && (pointer.y - a) * (pointer.y - b) <= 0)
      return std::clamp(static_cast<int>(std::lround(lines[j] + (lines[j + 1] - lines[j]) * (pointer.y - a) / (b - a))),
                        0, kWtFrames - 1);
  }
  // No pair encloses the pointer, so it is above or below the column: take the line closest in
  // height.
  int frame = lines.front();
  nearest = std::numeric_limits<float>::max();
  for (const int f : lines)
    if (const float d = std::abs(yOf(f) - pointer.y); d < nearest) {
      nearest = d;
      frame = f;
    }
  return frame;
}

// Leaves room for the hint and harmonic numbers around the plot. Pointer code should use this
// rectangle too, or its levels will not match the drawing.
ui::Rect WtHarmonicView::Area(const ui::Rect& frameView) {
  return {frameView.left + 12, frameView.top + 30, frameView.right - 12, frameView.bottom - 26};
}

void WtHarmonicView::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, {});
  ViewLabel(canvas, rect, "FRAME " + std::to_string(data.selFrame + 1));
  const ui::Rect area = Area(rect);
  const ui::TextStyle label{8, kLabel, ui::Align::Left};
  for (int db = 0; db >= -84; db -= 12) {
    // The scale runs from 6 dB at the top to -90 at the bottom, 96 in all: 0 dB lies one sixteenth
    // down and -42 dB halfway.
    const float y = area.top + area.Height() * (6 - static_cast<float>(db)) / 96;
    canvas.Line({area.left, y}, {area.right, y}, db == 0 ? ui::Rgb(70, 78, 94) : ui::Rgb(40, 45, 56), 1);
    canvas.Text(std::to_string(db), {area.left + 2, y - 10, area.left + 40, y}, label);
  }
  for (int h = 1; h <= 512; h *= 2) {
    // A logarithmic axis with harmonic 1 at the left edge and 1024 at the right, so octaves are
    // equally wide and harmonic 32 falls in the middle.
    const float x = area.left + area.Width() * std::log(static_cast<float>(h)) / std::log(1024.0f);
    canvas.Line({x, area.top}, {x, area.bottom}, ui::Rgb(40, 45, 56), 1);
    canvas.Text(std::to_string(h), {x - 20, area.bottom + 2, x + 20, area.bottom + 14}, {8, kLabel});
  }
  // Needs a complete table, as the selected frame is read through a raw pointer. Otherwise the
  // grid stays empty.
  if (data.table.size() == kWtTableSamples) {
    const std::vector<float> m = FrameHarmonicMagnitudes(data.table.data() + std::size_t{kWtFrameSize} * data.selFrame);
    // The outline starts in the bottom left corner and is closed at the bottom right, so the fill
    // reaches down to the floor.
    std::vector<ui::Point> curve{{area.left, area.bottom}};
    const int columns = static_cast<int>(area.Width());
    for (int x = 0; x < columns; ++x) {
      const int a =
          std::clamp(static_cast<int>(HarmonicAt(static_cast<float>(x) / static_cast<float>(columns))), 1, 1023);
      // A pixel column covers harmonics a to b. At the left one harmonic spans many columns, and
      // the max keeps at least that one; the small subtraction stops a column that ends exactly on
      // a harmonic from taking it in as well.
      const int b = std::min(
          std::max(static_cast<int>(HarmonicAt(static_cast<float>(x + 1) / static_cast<float>(columns)) - 0.0001f), a),
          1023);
      // The peak is drawn, not the mean, so a lone strong harmonic stays visible at the right
      // where one column holds several.
      float peak = 0;
      for (int h = a; h <= b; ++h) peak = std::max(peak, m[static_cast<std::size_t>(h)]);
      // The threshold avoids the logarithm of zero and puts silence on the floor. A peak of 0.5 is
      // about -6 dB and lies one eighth of the way down.
      const float y = peak > 1e-7f
                          ? area.top + area.Height() * (6 - std::clamp(20 * std::log10(peak), -90.0f, 6.0f)) / 96
                          : area.bottom;
      curve.push_back({area.left + static_cast<float>(x), y});
      // Two points at one height make a flat step as wide as the column.
      curve.push_back({area.left + static_cast<float>(x + 1), y});
    }
    curve.push_back({area.right, area.bottom});
    canvas.FillPolygon(curve, OscColour(data.osc).WithAlpha(150));
  }
  if (area.Contains(data.hover) && data.table.size() == kWtTableSamples) {
    // The harmonic under the pointer, its level, and the level the pointer would draw.
    const float across = (data.hover.x - area.left) / std::max(area.Width(), 1.0f);
    const int h = std::clamp(static_cast<int>(HarmonicAt(across)), 1, 1023);
    const float cursorDb = HarmonicDbAt((data.hover.y - area.top) / std::max(area.Height(), 1.0f));
    const float amplitude = FrameHarmonicMagnitudes(data.table.data() + std::size_t{kWtFrameSize} *
                                                                            data.selFrame)[static_cast<std::size_t>(h)];
    // The marker stands on the whole harmonic, not under the pointer, so it shows which one the
    // level belongs to.
    const float x = area.left + area.Width() * std::log(static_cast<float>(h)) / std::log(1024.0f);
    canvas.Line({x, area.top}, {x, area.bottom}, ui::Rgba(255, 200, 110, 160), 1);
    char text[96];
    if (amplitude > 1e-7f) {
      std::snprintf(text, sizeof text, "H %d   %.1f dB   (cursor %.1f dB)", h, 20 * std::log10(amplitude), cursorDb);
    } else {
      // A silent harmonic has no finite level in dB, so the word off takes its place.
      std::snprintf(text, sizeof text, "H %d   off   (cursor %.1f dB)", h, cursorDb);
    }
    canvas.Text(text, {area.left, area.top + 2, area.right - 70, area.top + 16},
                {9, ui::Rgb(230, 220, 200), ui::Align::Right});
  }
  canvas.Text(data.frameInScope ? "LMB draw harmonic levels | RMB erase | Brush Radius spreads to nearby frames, Frame "
                                  "Range limits"
                                : "Frame is outside the edit range",
              {area.left, rect.bottom - 16, area.right, rect.bottom - 4},
              {8.5f, data.frameInScope ? kLabel : kSelected, ui::Align::Left});
}

void WtOverview::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, "LEFT");
  const float left = rect.left + 12, width = rect.Width() - 24, middle = rect.CentreY();
  // 64 bars, one for every fourth frame, share the width between the margins of 12.
  const float scale = 0.42f * (rect.Height() - 24), column = width / 64;
  canvas.Line({left, middle}, {left + width, middle}, kViewFrame, 1);
  // The empty table is tested in the loop condition, so the centre line and the selection are
  // still drawn.
  for (int f = 0; f < kWtFrames && !data.table.empty(); f += 4) {
    float high = 0, low = 0;
    for (int i = 0; i < kWtFrameSize; i += 16) {
      high = std::max(high, Sample(data, f, i));
      low = std::min(low, Sample(data, f, i));
    }
    // Bars divide by 256 because they have width: the one for frame 252 ends at the right edge.
    // The marker below divides by 255, so that frame 255 lies on that edge.
    const float x = left + static_cast<float>(f) / 256 * width;
    if (high > 0.001f) canvas.FillRect({x, middle - high * scale, x + column - 1, middle}, LevelColour(high));
    if (low < -0.001f) canvas.FillRect({x, middle, x + column - 1, middle - low * scale}, LevelColour(low));
  }
  const float selected = left + static_cast<float>(data.selFrame) / 255 * width;
  canvas.Line({selected, rect.top + 12}, {selected, rect.bottom - 12}, kSelected, 1.2f);
}

// Inverse of the selection marker, with the same margins, rounded and clamped to valid frames.
int WtOverview::FrameAt(const ui::Rect& rect, float x) {
  return std::clamp(static_cast<int>((x - (rect.left + 12)) / (rect.Width() - 24) * 255 + 0.5f), 0, 255);
}

// Keeps the selection in the seventh cell where it can: frame 100 starts the strip at 94, frame 3
// at 0 and frame 255 at 243. The limit of 243 suits 13 cells; more would run past the last frame.
int WtFrameStrip::FirstFrame(int selFrame) { return std::clamp(selFrame - 6, 0, 243); }

void WtFrameStrip::Draw(ui::Canvas& canvas, const WtViewLayout& layout, const WtViewData& data) {
  canvas.FillRoundRect(layout.strip, 4, kViewFill);
  // The arrow or cell under the pointer is lit.
  for (const auto& [rect, sign] : {std::pair{layout.stripLeft, "<"}, std::pair{layout.stripRight, ">"}}) {
    const bool lit = rect.Contains(data.hover);
    if (lit) canvas.FillRoundRect(rect, 4, ui::Rgb(36, 40, 50));
    canvas.Text(sign, rect,
                {14, lit ? ui::Rgb(230, 234, 240) : kLabel, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
  }
  const int first = FirstFrame(data.selFrame);
  for (int k = 0; k < WtViewLayout::kStripCells; ++k) {
    const int frame = first + k;
    const ui::Rect cell = layout.StripCell(k);
    const bool selected = frame == data.selFrame;
    const bool lit = cell.Contains(data.hover);
    // Selection goes before hover, so the selected cell looks the same with the pointer on it.
    canvas.FillRoundRect(cell, 3, selected ? ui::Rgb(40, 48, 62) : lit ? ui::Rgb(32, 36, 46) : ui::Rgb(24, 27, 34));
    canvas.StrokeRoundRect(cell, 3, selected ? kSelected : kViewFrame, selected ? 1.4f : 1.0f);
    if (!data.table.empty()) {
      std::vector<ui::Point> points;
      // The wave is centred in the space above the bottom 10, which the frame number takes.
      const float middle = cell.top + (cell.Height() - 10) / 2;
      for (int i = 0; i < 64; ++i)
        points.push_back(
            {cell.left + 2 + (cell.Width() - 4) * static_cast<float>(i) / 63,
             middle - std::clamp(Sample(data, frame, i * 32), -1.0f, 1.0f) * 0.48f * (cell.Height() - 14)});
      canvas.Polyline(points, kWave, 1);
    }
    canvas.Text(std::to_string(frame + 1), {cell.left, cell.bottom - 10, cell.right, cell.bottom}, {8, kLabel});
  }
}

// Takes over the caller's table and rebuilds the copy for the 3D surface, which holds fewer
// samples per frame, picked at even steps without averaging.
void WtViews::SetTable(std::vector<float> table) {
  data_.table = std::move(table);
  // Sized and zeroed before the size test, so a table of the wrong length gives a flat surface and
  // not the previous one.
  surface_.assign(std::size_t{GLWaterfall::kFrames} * GLWaterfall::kSamples, 0.0f);
  if (data_.table.size() == kWtTableSamples)
    for (int f = 0; f < GLWaterfall::kFrames; ++f)
      for (int i = 0; i < GLWaterfall::kSamples; ++i)
        surface_[std::size_t{GLWaterfall::kSamples} * f + i] =
            data_.table[std::size_t{kWtFrameSize} * f + std::size_t{kWtFrameSize / GLWaterfall::kSamples} * i];
  // Draw passes this number along with the surface, so it has to change whenever the samples do.
  ++version_;
}

void WtViews::Draw(ui::Canvas& canvas, const ui::Rect& bounds) const {
  const WtViewLayout layout(bounds);
  Box(canvas, layout.perspective, {});
  // Until SetTable has run, the surface may not have its full size, and the fixed-size span below
  // must not be made from a shorter vector.
  if (surface_.size() == std::size_t{GLWaterfall::kFrames} * GLWaterfall::kSamples) {
    GLWaterfall::Inputs inputs;
    // The span refers to surface_ and copies nothing, so the vector must stay unchanged while the
    // waterfall draws from it.
    inputs.frames = std::span<const float, GLWaterfall::kFrames * GLWaterfall::kSamples>(
        surface_.data(), std::size_t{GLWaterfall::kFrames} * GLWaterfall::kSamples);
    inputs.framesVersion = version_;
    inputs.waveColor = OscColour(data_.osc);
    inputs.view = {data_.viewYaw, data_.viewPitch, data_.viewZoom, static_cast<float>(data_.selFrame) / 255};
    waterfall_.Draw(canvas, layout.perspective.Inset(kSurfaceInset), inputs);
  }
  WtPerspective::DrawMarks(canvas, layout.perspective, data_);
  WtTopView::Draw(canvas, layout.top, data_);
  // The harmonic and wave views share one rectangle, and the frame mode decides which of them is
  // drawn.
  data_.frameMode == WtFrameMode::Spectrum ? WtHarmonicView::Draw(canvas, layout.frame, data_)
                                           : WtFrameView::Draw(canvas, layout.frame, data_);
  WtOverview::Draw(canvas, layout.overview, data_);
  WtFrameStrip::Draw(canvas, layout, data_);
}

}  // namespace editor
