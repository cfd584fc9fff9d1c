#include "files/wavetables/svg_raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowSamples = 4;
/// What painting may cost, in pixels covered by the shapes' boxes and in edges crossed by rows of samples. Real
/// drawings stay far below; a file that needs more is taken to be hostile rather than painted for minutes.
constexpr double kMostPaintedCanvases = 256;
constexpr double kMostCrossings = 256e6;

struct Edge {
  float x0, y0, x1, y1;  ///< y0 < y1, in pixels.
  int winding;
};

struct Crossing {
  float x;
  int winding;
};

/// A shape's edges in pixels, and the box of pixels that they touch.
struct ShapeEdges {
  std::vector<Edge> edges;
  int left = 0, top = 0, right = 0, bottom = 0;  ///< Ends exclusive; empty when nothing is inside the picture.
  double crossings = 0;
};

ShapeEdges EdgesOf(const SvgShape& shape, const SvgDrawing& drawing, int width, int height) {
  const float sx = width / drawing.width, sy = height / drawing.height;
  ShapeEdges result;
  float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const auto& contour : shape.contours)
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const SvgPoint a = contour[i], b = contour[(i + 1) % contour.size()];
      const float ax = (a.x - drawing.left) * sx, ay = (a.y - drawing.top) * sy;
      const float bx = (b.x - drawing.left) * sx, by = (b.y - drawing.top) * sy;
      if (ay == by || !std::isfinite(ax + ay + bx + by)) continue;
      result.edges.push_back(ay < by ? Edge{ax, ay, bx, by, 1} : Edge{bx, by, ax, ay, -1});
      left = std::min({left, ax, bx});
      right = std::max({right, ax, bx});
      top = std::min({top, ay, by});
      bottom = std::max({bottom, ay, by});
      const float from = std::clamp(std::min(ay, by), 0.0f, static_cast<float>(height));
      const float to = std::clamp(std::max(ay, by), 0.0f, static_cast<float>(height));
      result.crossings += (to - from) * kRowSamples;
    }
  if (result.edges.empty()) return result;
  // Clamped before they become whole numbers, which a shape far outside the picture would overflow.
  const auto pixel = [](float position, int limit) {
    return static_cast<int>(std::clamp(position, 0.0f, static_cast<float>(limit)));
  };
  result.left = pixel(std::floor(left), width);
  result.right = pixel(std::ceil(right) + 1, width);
  result.top = pixel(std::floor(top), height);
  result.bottom = pixel(std::ceil(bottom) + 1, height);
  std::ranges::sort(result.edges, {}, &Edge::y0);
  return result;
}

/// Adds `weight` times the part of each pixel that lies between `from` and `to`; `row` starts at pixel `origin`.
void AddSpan(std::vector<float>& row, int origin, float from, float to, float weight) {
  from = std::clamp(from - origin, 0.0f, static_cast<float>(row.size()));
  to = std::clamp(to - origin, 0.0f, static_cast<float>(row.size()));
  if (to <= from) return;
  const int first = static_cast<int>(from), last = static_cast<int>(to);
  if (first == last) {
    row[first] += (to - from) * weight;
    return;
  }
  row[first] += (first + 1 - from) * weight;
  for (int x = first + 1; x < last; ++x) row[x] += weight;
  if (last < static_cast<int>(row.size())) row[last] += (to - last) * weight;
}

/// Paints one shape over the picture, within its box.
void Paint(const SvgShape& shape, const ShapeEdges& box, bool colours, RasterImage& image) {
  const float opacity = std::clamp(shape.opacity, 0.0f, 1.0f);
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::vector<float> row(box.right - box.left);
  std::size_t next = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    std::ranges::fill(row, 0.0f);
    for (int s = 0; s < kRowSamples; ++s) {
      const float sampleY = y + (s + 0.5f) / kRowSamples;
      while (next < box.edges.size() && box.edges[next].y0 <= sampleY) active.push_back(&box.edges[next++]);
      std::erase_if(active, [&](const Edge* edge) { return edge->y1 <= sampleY; });
      crossings.clear();
      for (const Edge* edge : active) {
        const float t = (sampleY - edge->y0) / (edge->y1 - edge->y0);
        crossings.push_back({edge->x0 + t * (edge->x1 - edge->x0), edge->winding});
      }
      std::ranges::sort(crossings, {}, &Crossing::x);
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].winding;
        const bool inside = shape.evenOdd ? (winding & 1) != 0 : winding != 0;
        if (inside) AddSpan(row, box.left, crossings[i].x, crossings[i + 1].x, 1.0f / kRowSamples);
      }
    }
    for (int x = box.left; x < box.right; ++x) {
      const float a = std::min(row[x - box.left], 1.0f) * opacity;
      if (a <= 0) continue;
      const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
      image.alpha[i] = a + image.alpha[i] * (1 - a);
      if (!colours) continue;
      image.red[i] = shape.rgb[0] * a + image.red[i] * (1 - a);
      image.green[i] = shape.rgb[1] * a + image.green[i] * (1 - a);
      image.blue[i] = shape.rgb[2] * a + image.blue[i] * (1 - a);
    }
  }
}

}  // namespace

Result<RasterImage> RasteriseSvg(const SvgDrawing& drawing, int width, int height, bool colours) {
  RasterImage image{width, height};
  const double canvas = static_cast<double>(width) * height;
  std::vector<ShapeEdges> boxes;
  double painted = 0, crossings = 0;
  for (const SvgShape& shape : drawing.shapes) {
    boxes.push_back(EdgesOf(shape, drawing, width, height));
    painted += static_cast<double>(boxes.back().right - boxes.back().left) * (boxes.back().bottom - boxes.back().top);
    crossings += boxes.back().crossings;
    if (painted > kMostPaintedCanvases * canvas || crossings > kMostCrossings)
      return Error{"The SVG drawing is too complex to paint."};
  }
  image.alpha.assign(canvas, 0);
  if (colours)
    for (auto* plane : {&image.red, &image.green, &image.blue}) plane->assign(canvas, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].right > boxes[i].left && boxes[i].bottom > boxes[i].top)
      Paint(drawing.shapes[i], boxes[i], colours, image);
  return image;
}
