/*
 * Paints four of the five figures into a table of 256 frames by 2048 samples and leaves the mesh
 * as zeros. GenerateWavetable allocates the table at zero and hands it to one painter, which walks
 * the frames, takes each frame's scan position from framePositions and computes a value per
 * sample. Mandala and Flower first build geometry with MandalaFigure and FlowerOfLife and then
 * look it up at the points Scan returns, while Julia and Spiral compute straight from coordinates.
 * Param picks slots by the selected generator, so a painter must run with settings whose generator
 * is its own.
 */
#include "model/wavetable/wt_generators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr float kJuliaEscape = 16;
constexpr float kMandalaExtent = 0.68f;
constexpr float kMandalaRadius = 0.62f;
constexpr std::size_t kMaxMandalaSegments = 4000;
constexpr int kGridSize = 320;
constexpr float kFlowerRadius = 0.3f;
constexpr float kFlowerDetailRings = 0.45f;

// Rows follow the order of WtGenerator and columns the slot k, because GenParamLabel indexes by
// both; reordering the enum means moving the rows with it.
constexpr std::array<std::array<std::string_view, 6>, kWtGenerators> kLabels = {{
    {"Constant Angle", "Iterations", "Zoom", "Center X", "Center Y", "Constant Radius"},
    {"Points", "Recursion", "Child Size", "Child Points", "Rotation", "Star Skip"},
    {"Variation", "Detail", "", "", "", ""},
    {"Variation", "Detail", "", "", "", ""},
    {"Rotate", "Tilt", "Scale", "Shift X", "Shift Height", "Smooth"},
}};

// Indices are not range-checked: frame must be 0..255 and sample 0..2047. Frame 2, sample 5 is
// element 4101.
float& At(std::vector<float>& table, int frame, int sample) {
  return table[std::size_t{kWtFrameSize} * frame + sample];
}

/// The point that sample j of a frame at scan position t reads.
struct ScanPoint {
  float x, y;
};
// Direct divides by 2047, so samples 0 and 2047 land exactly on both edges of a horizontal line.
// Polar divides by 2048, so the step from the last sample back to the first is as long as the
// others and the frame loops without a seam. At t = 0 the ring shrinks to the centre point and the
// frame is constant.
ScanPoint Scan(GenScan scan, int j, float t, float extent) {
  if (scan == GenScan::Direct) return {(2.0f * j / 2047 - 1) * extent, (2 * t - 1) * extent};
  const float theta = static_cast<float>(j) * kTwoPi / 2048, rho = t * extent;
  return {rho * std::cos(theta), rho * std::sin(theta)};
}

// Iterates z = z² + c from each start point, with c at the given angle and radius. The scan
// setting is not consulted: a frame is a horizontal line through the view.
void Julia(const WtGeneratorSettings& s, std::vector<float>& out) {
  const float angle = kTwoPi * s.Param(0);
  // Gives 48 to 384 steps; the default 0.35 makes -117.6, cut to -117, hence 165.
  const int iterations = 48 - static_cast<int>(-336 * s.Param(1));
  // Half the view's width: 1.6 unzoomed, down to 0.2 at full zoom.
  const float half = 1.6f * std::pow(2.0f, -3 * s.Param(2));
  const float cx = 3 * (s.Param(3) - 0.5f), cy = 3 * (s.Param(4) - 0.5f);
  const float radius = 0.25f + 0.75f * s.Param(5);
  const float cre = radius * std::cos(angle), cim = radius * std::sin(angle);
  for (int f = 0; f < kWtFrames; ++f) {
    const float y0 = (2 * s.framePositions[f] - 1) * half + cy;
    for (int j = 0; j < kWtFrameSize; ++j) {
      float x = (2.0f * j / 2047 - 1) * half + cx, y = y0;
      int n = 0;
      // kJuliaEscape is compared with the squared distance, so a point escapes beyond distance 4.
      while (n < iterations && x * x + y * y <= kJuliaEscape) {
        const float next = x * x - y * y + cre;
        y = 2 * x * y + cim;
        x = next;
        ++n;
      }
      // Points that never escape keep the zero the table was created with.
      if (n >= iterations) continue;
      const float m = std::max(std::sqrt(x * x + y * y), 1.0001f);
      // The double logarithm turns the whole step count into a continuous one, which avoids stairs
      // between neighbouring samples. Escaping at n = 10 with m = 4 gives 11 - log2(1.386), about
      // 10.53.
      const float mu = static_cast<float>(n) + 1 - std::log(std::log(m)) / std::numbers::ln2_v<float>;
      // A ripple with a period of 8 steps: 0 at mu = 0, 1 at mu = 4, 0 again at mu = 8. The
      // weights 0.45 and 0.55 below add up to 1, which keeps the result within 0..1.
      const float band = 0.5f - 0.5f * std::cos(mu * kTwoPi * 0.125f);
      const float fraction = std::clamp(mu / static_cast<float>(iterations), 0.0f, 1.0f);
      At(out, f, j) = 0.45f * std::sqrt(fraction) + 0.55f * band;
    }
  }
}

// A square of soft dots that the Mandala's lines are drawn into.
class DotGrid {
 public:
  // Maps -1..1 to cells 0..319 and adds a Gaussian dot to the 4 x 4 cells around the point. For x
  // = 0, fx is 159.5 and columns 158 to 161 are touched, evenly on both sides. Cells beyond the
  // border are skipped, so points near or past the edge need no clipping by the caller.
  void Plot(float x, float y) {
    const float fx = (0.5f * x + 0.5f) * (kGridSize - 1), fy = (0.5f * y + 0.5f) * (kGridSize - 1);
    const int column = static_cast<int>(fx), row = static_cast<int>(fy);
    for (int r = row - 1; r <= row + 2; ++r)
      for (int c = column - 1; c <= column + 2; ++c) {
        if (r < 0 || r >= kGridSize || c < 0 || c >= kGridSize) continue;
        const float dy = fy - static_cast<float>(r), dx = fx - static_cast<float>(c);
        float& cell = cells_[static_cast<std::size_t>(r) * kGridSize + c];
        // Overlapping dots build up, but stop at 1.6. Sample cuts at 1 after interpolating, so
        // crossings and dense strokes read as flat full brightness.
        cell = std::min(cell + 0.55f * std::exp(-0.9f * (dy * dy + dx * dx)), 1.6f);
      }
  }
  // Bilinear lookup. The cell stops at 318 so that its right and lower neighbours exist, and with
  // u and v held to 0..1 a point outside the square reads the nearest edge.
  float Sample(float x, float y) const {
    const float fx = (0.5f * x + 0.5f) * (kGridSize - 1), fy = (0.5f * y + 0.5f) * (kGridSize - 1);
    const int c = std::clamp(static_cast<int>(std::floor(fx)), 0, kGridSize - 2);
    const int r = std::clamp(static_cast<int>(std::floor(fy)), 0, kGridSize - 2);
    const float u = std::clamp(fx - static_cast<float>(c), 0.0f, 1.0f),
                v = std::clamp(fy - static_cast<float>(r), 0.0f, 1.0f);
    const auto cell = [&](int row, int column) { return cells_[static_cast<std::size_t>(row) * kGridSize + column]; };
    const float top = cell(r, c) + u * (cell(r, c + 1) - cell(r, c));
    const float bottom = cell(r + 1, c) + u * (cell(r + 1, c + 1) - cell(r + 1, c));
    return std::min(top + v * (bottom - top), 1.0f);
  }

 private:
  std::vector<float> cells_ = std::vector<float>(std::size_t{kGridSize} * kGridSize, 0.0f);
};

// Collects line segments by recursion. It holds the settings by reference, so it must not outlive
// them.
struct MandalaBuilder {
  const WtGeneratorSettings& s;
  int depthLimit, childPoints;
  float ratio, starSkip;
  std::vector<MandalaSegment> segments;

  // Appends the outline and then `count` spokes from the centre. The spokes follow count even when
  // the outline has its own number of corners: a Circle with count 6 gives 24 edges and 6 spokes.
  void Shape(float x, float y, float radius, int count, float angle) {
    int corners = 0, step = 1;
    switch (s.mandalaShape) {
      case MandalaShape::Star:
        if (count < 1) return;
        corners = count;
        step = MandalaStarStep(count, starSkip);
        break;
      case MandalaShape::Circle: corners = 24; break;
      case MandalaShape::Triangle: corners = 3; break;
      case MandalaShape::Square: corners = 4; break;
    }
    const auto corner = [&](int i) {
      const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(corners) + angle;
      return std::array{x + radius * std::cos(a), y + radius * std::sin(a)};
    };
    // Joining corner i to i + step for each i closes the figure even when step divides the corner
    // count: 6 corners with step 2 become two triangles.
    for (int i = 0; i < corners; ++i) {
      const auto [ax, ay] = corner(i);
      const auto [bx, by] = corner((i + step) % corners);
      segments.push_back({ax, ay, bx, by});
    }
    for (int j = 0; j < count; ++j) {
      const float a = static_cast<float>(j) * kTwoPi / static_cast<float>(count) + angle;
      segments.push_back({x, y, x + radius * std::cos(a), y + radius * std::sin(a)});
    }
  }

  // Goes depth first, so when the segment limit is met, later branches are missing rather than the
  // deepest level. The limit is tested before a shape is added; with at most 36 segments per shape
  // from MandalaFigure's ranges, the list ends at 4036 or fewer.
  void Node(float x, float y, float radius, int count, float angle, int depth) {
    if (segments.size() > kMaxMandalaSegments) return;
    Shape(x, y, radius, count, angle);
    if (depth >= depthLimit) return;
    for (int i = 0; i < count; ++i) {
      const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(count) + angle;
      // The child inherits the direction a, which points its first corner away from the parent's
      // centre. A childPoints of 0 repeats the parent's count, and 1 means 3 points, the smallest
      // polygon.
      Node(x + radius * std::cos(a), y + radius * std::sin(a), radius * ratio,
           childPoints > 0 ? childPoints + 2 : count, a, depth + 1);
    }
  }
};

void Mandala(const WtGeneratorSettings& s, std::vector<float>& out) {
  DotGrid grid;
  for (const MandalaSegment& segment : MandalaFigure(s)) {
    const float length = std::hypot(segment.x1 - segment.x0, segment.y1 - segment.y0);
    // One unit of length spans 159.5 cells and gets 240 steps, about 1.5 dots per cell, so lines
    // show no gaps. The minimum of 2 keeps very short segments visible and the division below away
    // from zero.
    const int points = std::max(2, static_cast<int>(length * kGridSize * 0.75f));
    for (int k = 0; k <= points; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(points);
      grid.Plot(segment.x0 + t * (segment.x1 - segment.x0), segment.y0 + t * (segment.y1 - segment.y0));
    }
  }
  for (int f = 0; f < kWtFrames; ++f)
    for (int j = 0; j < kWtFrameSize; ++j) {
      const ScanPoint p = Scan(s.scan, j, s.framePositions[f], kMandalaExtent);
      At(out, f, j) = grid.Sample(p.x, p.y);
    }
}

void Spiral(const WtGeneratorSettings& s, std::vector<float>& out) {
  // Yields 1 to 7 arms. The number must be whole: in a polar scan the phase then advances by full
  // turns over the frame, and its ends meet.
  const int arms = 1 - static_cast<int>(-6.99f * s.Param(0));
  // More winding also raises the exponent from 1 to 4, which narrows the bright arms as they crowd
  // together.
  const float winding = 1.618f * (1 + 5 * s.Param(1)), exponent = 1 + 3 * s.Param(1);
  for (int f = 0; f < kWtFrames; ++f) {
    const float t = s.framePositions[f];
    for (int j = 0; j < kWtFrameSize; ++j) {
      float phase = 0;
      if (s.scan == GenScan::Direct) {
        const float x = 2.0f * j / 2047 - 1, y = 2 * t - 1;
        phase = std::atan2(y, x) - kTwoPi * winding * std::sqrt(x * x + y * y);
      } else {
        phase = static_cast<float>(j) * kTwoPi / 2048 - kTwoPi * winding * t;
      }
      At(out, f, j) = std::pow(0.5f + 0.5f * std::cos(phase * static_cast<float>(arms)), exponent);
    }
  }
}

void Flower(const WtGeneratorSettings& s, std::vector<float>& out) {
  const FlowerFigure figure = FlowerOfLife(s.Param(0), s.Param(1));
  const float width = 0.055f - 0.04f * s.Param(1);
  for (int f = 0; f < kWtFrames; ++f)
    for (int j = 0; j < kWtFrameSize; ++j) {
      const ScanPoint p = Scan(s.scan, j, s.framePositions[f], figure.extent);
      // Distance to the nearest circle outline, not to a centre. The value is 1 on a line and
      // about 0.37 one `width` away from it.
      float d = 1e9f;
      for (const auto& [cx, cy] : figure.centres)
        d = std::min(d, std::abs(std::hypot(p.x - cx, p.y - cy) - kFlowerRadius));
      At(out, f, j) = std::exp(-(d / width) * (d / width));
    }
}

}  // namespace

// Six values per generator in enum order, so the source rows do not match the generators: Spiral
// starts at index 12 and Mesh at 24.
std::array<float, kWtGenerators * kGenParamsPerGenerator> WtGeneratorSettings::DefaultGenParams() {
  return {0.3f, 0.35f, 0, 0.5f, 0.5f, 0.72f, 0.33f, 0.33f, 0.58f, 0, 0,    0,    0.3f, 0.5f, 0,
          0,    0,     0, 0.3f, 0.5f, 0,     0,     0,     0,     0, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f};
}

std::array<float, kWtFrames> WtGeneratorSettings::EvenFramePositions() { return GenFramePositions(false, 0, 0); }

// Frames outside an inside range hold its end positions: for 64..192, frame 128 gets 0.5, frames
// up to 64 get 0 and those from 192 get 1. An empty or reversed range falls back to even spacing,
// which also avoids dividing by zero.
std::array<float, kWtFrames> GenFramePositions(bool inside, int rangeStart, int rangeEnd) {
  std::array<float, kWtFrames> positions{};
  for (int i = 0; i < kWtFrames; ++i)
    positions[i] =
        inside && rangeStart < rangeEnd
            ? std::clamp(static_cast<float>(i - rangeStart) / static_cast<float>(rangeEnd - rangeStart), 0.0f, 1.0f)
            : static_cast<float>(i) / 255;
  return positions;
}

int GenParamCount(WtGenerator generator) {
  return generator == WtGenerator::Spiral || generator == WtGenerator::FlowerOfLife ? 2 : 6;
}

// An unknown generator is clamped to the nearest valid one, while a slot outside 0..5 gives an
// empty label.
std::string_view GenParamLabel(WtGenerator generator, int k) {
  const auto index = static_cast<std::size_t>(std::clamp(static_cast<int>(generator), 0, kWtGenerators - 1));
  return k >= 0 && k < kGenParamsPerGenerator ? kLabels[index][static_cast<std::size_t>(k)] : std::string_view{};
}

std::string_view GeneratorName(WtGenerator generator) {
  constexpr std::array<std::string_view, kWtGenerators> kNames = {"Julia", "Mandala", "Spiral", "Flower of Life",
                                                                  "3D Mesh"};
  return kNames[static_cast<std::size_t>(std::clamp(static_cast<int>(generator), 0, kWtGenerators - 1))];
}

std::vector<float> GenerateWavetable(const WtGeneratorSettings& settings) {
  std::vector<float> table(kWtTableSamples, 0.0f);
  switch (settings.generator) {
    case WtGenerator::Julia: Julia(settings, table); break;
    case WtGenerator::Mandala: Mandala(settings, table); break;
    case WtGenerator::Spiral: Spiral(settings, table); break;
    case WtGenerator::FlowerOfLife: Flower(settings, table); break;
    case WtGenerator::Mesh: break;
  }
  return table;
}

int MandalaStarStep(int count, float starSkip) {
  const int g = (count - 1) / 2;
  if (g < 2) return 1;
  const int step = std::min(g, static_cast<int>(static_cast<float>(g - 1) * starSkip + 0.5f) + 1);
  return step < 2 ? 1 : step;
}

std::vector<MandalaSegment> MandalaFigure(const WtGeneratorSettings& s) {
  const int points = static_cast<int>(9 * s.Param(0) + 0.5f) + 3;
  const int levels = static_cast<int>(3 * s.Param(1) + 0.5f);
  const float ratio = 0.15f + 0.6f * s.Param(2);
  MandalaBuilder builder{s, levels, static_cast<int>(9 * s.Param(3) + 0.5f), ratio, s.Param(5), {}};
  builder.segments.reserve(2048);
  // Sums 1 + ratio + ratio² and so on, because a chain of children pointing outwards reaches
  // radius times that sum. Dividing by it keeps the figure's reach at 0.62 for any depth: with one
  // level and ratio 0.5, radii of 0.413 and 0.207.
  float sum = 0, term = 1;
  for (int i = 0; i <= levels; ++i, term *= ratio) sum += term;
  builder.Node(0, 0, kMandalaRadius / sum, points, kTwoPi * s.Param(4), 0);
  // A member is not moved implicitly on return, so without std::move the list would be copied.
  return std::move(builder.segments);
}

// One circle in the middle and six around it, each passing through its centre; above the detail
// threshold twelve more make 19. The extents leave a margin around the outermost lines, which lie
// at 0.6 and 0.9.
FlowerFigure FlowerOfLife(float variation, float detail) {
  const float rotation = kTwoPi * variation;
  FlowerFigure figure{{{0, 0}}, detail > kFlowerDetailRings ? 0.95f : 0.62f};
  const auto add = [&](float distance, float angle) {
    figure.centres.push_back({distance * std::cos(angle), distance * std::sin(angle)});
  };
  for (int m = 0; m < 6; ++m) add(kFlowerRadius, static_cast<float>(m) * kTwoPi / 6 + rotation);
  if (detail > kFlowerDetailRings)
    for (int m = 0; m < 6; ++m) {
      add(0.6f, static_cast<float>(m) * kTwoPi / 6 + rotation);
      // 0.51961523 is 0.3 times the square root of 3, the distance of the centres that sit between
      // the corner circles of the second ring.
      add(0.51961523f, (static_cast<float>(m) + 0.5f) * kTwoPi / 6 + rotation);
    }
  return figure;
}
