#include "files/wavetables/svg_raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowSamples = 4;

struct Edge {
  float x0, y0, x1, y1;  ///< y0 < y1, in pixels.
  int winding;
};

struct Crossing {
  float x;
  int winding;
};

std::vector<Edge> EdgesOf(const SvgShape& shape, const SvgDrawing& drawing, int width, int height) {
  const float sx = width / drawing.width, sy = height / drawing.height;
  std::vector<Edge> edges;
  for (const auto& contour : shape.contours)
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const SvgPoint a = contour[i], b = contour[(i + 1) % contour.size()];
      const float ax = (a.x - drawing.left) * sx, ay = (a.y - drawing.top) * sy;
      const float bx = (b.x - drawing.left) * sx, by = (b.y - drawing.top) * sy;
      if (ay == by || !std::isfinite(ax + ay + bx + by)) continue;
      edges.push_back(ay < by ? Edge{ax, ay, bx, by, 1} : Edge{bx, by, ax, ay, -1});
    }
  std::ranges::sort(edges, {}, &Edge::y0);
  return edges;
}

/// Adds `weight` times the part of each pixel that lies between `from` and `to`.
void AddSpan(std::vector<float>& row, float from, float to, float weight) {
  const float width = static_cast<float>(row.size());
  from = std::clamp(from, 0.0f, width);
  to = std::clamp(to, 0.0f, width);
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

/// The coverage of one shape, 0..1 per pixel.
std::vector<float> Coverage(const SvgShape& shape, const SvgDrawing& drawing, int width, int height) {
  std::vector<float> coverage(static_cast<std::size_t>(width) * height, 0);
  const std::vector<Edge> edges = EdgesOf(shape, drawing, width, height);
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::vector<float> row(width);
  std::size_t next = 0;
  for (int y = 0; y < height; ++y) {
    std::ranges::fill(row, 0.0f);
    for (int s = 0; s < kRowSamples; ++s) {
      const float sampleY = y + (s + 0.5f) / kRowSamples;
      while (next < edges.size() && edges[next].y0 <= sampleY) active.push_back(&edges[next++]);
      std::erase_if(active, [&](const Edge* edge) { return edge->y1 <= sampleY; });
      crossings.clear();
      for (const Edge* edge : active) {
        if (edge->y0 > sampleY) continue;
        const float t = (sampleY - edge->y0) / (edge->y1 - edge->y0);
        crossings.push_back({edge->x0 + t * (edge->x1 - edge->x0), edge->winding});
      }
      std::ranges::sort(crossings, {}, &Crossing::x);
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].winding;
        const bool inside = shape.evenOdd ? (winding & 1) != 0 : winding != 0;
        if (inside) AddSpan(row, crossings[i].x, crossings[i + 1].x, 1.0f / kRowSamples);
      }
    }
    std::ranges::transform(row, coverage.begin() + static_cast<std::ptrdiff_t>(y) * width,
                           [](float c) { return std::min(c, 1.0f); });
  }
  return coverage;
}

}  // namespace

RasterImage RasteriseSvg(const SvgDrawing& drawing, int width, int height) {
  RasterImage image{width, height};
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  for (auto* plane : {&image.red, &image.green, &image.blue, &image.alpha}) plane->assign(pixels, 0);
  for (const SvgShape& shape : drawing.shapes) {
    const std::vector<float> coverage = Coverage(shape, drawing, width, height);
    for (std::size_t i = 0; i < pixels; ++i) {
      const float a = coverage[i] * std::clamp(shape.opacity, 0.0f, 1.0f);
      if (a <= 0) continue;
      image.red[i] = shape.rgb[0] * a + image.red[i] * (1 - a);
      image.green[i] = shape.rgb[1] * a + image.green[i] * (1 - a);
      image.blue[i] = shape.rgb[2] * a + image.blue[i] * (1 - a);
      image.alpha[i] = a + image.alpha[i] * (1 - a);
    }
  }
  return image;
}
