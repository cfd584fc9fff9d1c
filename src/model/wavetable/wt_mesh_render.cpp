/*
 * Turns a triangle mesh into a wavetable. The vertices are first rotated, scaled and shifted into
 * view coordinates, which both renderers then read together with the mesh's own triangle indices.
 * One renderer rasterises a depth image and samples a row of it per frame; the other cuts the mesh
 * at one height per frame and records the outer radius over the angle. Smoothing runs last, on the
 * finished table. Blending two tables is a separate step that uses no mesh.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <span>

#include "model/wavetable/wt_mesh.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kDepthSize = 288;
constexpr float kEmptyDepth = -1e30f;
// Caps the work of one slice frame, since its 2048 angles are each tested against the frame's
// segments: at most about 8.4 million tests.
constexpr std::size_t kMaxSliceTriangles = 4096;

/// The mesh as the view sees it: X across, Y depth, Z height.
struct ViewedMesh {
  std::vector<float> X, Y, Z;
  // `range` and `radius` serve as divisors, hence the tiny floor that flat or degenerate meshes
  // fall back on.
  float minY = 0, range = 1e-6f, radius = 1e-6f;
};

// Zoom grows exponentially: a scale of 0 gives 0.4, 0.5 gives 1 and 1 gives 2.5. Tilt and both
// shifts are neutral at 0.5, while rotate covers a full turn from 0 to 1.
ViewedMesh View(const MeshRec& mesh, const MeshView& view) {
  const float yaw = 2 * kPi * view[0], pitch = kPi * (view[1] - 0.5f), zoom = 0.4f * std::pow(6.25f, view[2]);
  const float shiftX = 1.2f * (2 * view[3] - 1), shiftH = 1.2f * (2 * view[4] - 1);
  ViewedMesh out;
  float maxY = -1e30f;
  out.minY = 1e30f;
  out.radius = 0;
  for (int v = 0; v < mesh.VertexCount(); ++v) {
    const float x = mesh.x[v], y = mesh.y[v], z = mesh.z[v];
    // Yaw turns about the height axis first, then pitch tips the result about X. The shifts are
    // added after the zoom, so they move the mesh equally far at each scale.
    const float X = zoom * (x * std::cos(yaw) - y * std::sin(yaw)) + shiftX;
    const float y1 = zoom * (x * std::sin(yaw) + y * std::cos(yaw));
    const float Y = y1 * std::cos(pitch) - zoom * z * std::sin(pitch);
    const float Z = zoom * z * std::cos(pitch) + y1 * std::sin(pitch) + shiftH;
    out.X.push_back(X);
    out.Y.push_back(Y);
    out.Z.push_back(Z);
    out.minY = std::min(out.minY, Y);
    maxY = std::max(maxY, Y);
    // Measured from the origin after the shift, and once for the whole mesh, so that slices keep
    // their sizes relative to one another.
    out.radius = std::max(out.radius, std::sqrt(X * X + Y * Y));
  }
  out.range = std::max(maxY - out.minY, 1e-6f);
  out.radius = std::max(out.radius, 1e-6f);
  return out;
}

float& At(std::vector<float>& table, int frame, int sample) {
  return table[std::size_t{kWtFrameSize} * frame + sample];
}

void RenderDepth(const MeshRec& mesh, const ViewedMesh& v, const std::array<float, kWtFrames>& positions,
                 std::vector<float>& out) {
  std::vector<float> depth(std::size_t{kDepthSize} * kDepthSize, kEmptyDepth);
  // Maps X from -0.995..0.995 to columns 0..287. Rows run downwards, so Z = 0.995 lands on row 0,
  // the same height that position 0 has in slice mode.
  const auto column = [&](int i) { return (0.995f + v.X[i]) / 1.99f * (kDepthSize - 1); };
  const auto row = [&](int i) { return (0.995f - v.Z[i]) / 1.99f * (kDepthSize - 1); };
  for (std::size_t t = 0; t + 2 < mesh.tris.size(); t += 3) {
    const int a = mesh.tris[t], b = mesh.tris[t + 1], c = mesh.tris[t + 2];
    const float c0 = column(a), c1 = column(b), c2 = column(c), r0 = row(a), r1 = row(b), r2 = row(c);
    // Twice the signed area. Its sign cancels in the weights below, so both windings are drawn;
    // triangles seen edge-on are skipped before the division.
    const float area = (r2 - r0) * (c1 - c0) - (r1 - r0) * (c2 - c0);
    if (std::abs(area) < 1e-9f) continue;
    // Clamping keeps the box inside the image. A triangle wholly outside collapses onto border
    // pixels, which the weight test then rejects.
    const int x0 = std::clamp(static_cast<int>(std::floor(std::min({c0, c1, c2}))), 0, kDepthSize - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(std::max({c0, c1, c2}))), 0, kDepthSize - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(std::min({r0, r1, r2}))), 0, kDepthSize - 1);
    const int y1 = std::clamp(static_cast<int>(std::ceil(std::max({r0, r1, r2}))), 0, kDepthSize - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const float w0 = ((c1 - fx) * (r2 - fy) - (r1 - fy) * (c2 - fx)) / area;
        const float w1 = ((r0 - fy) * (c2 - fx) - (c0 - fx) * (r2 - fy)) / area;
        const float w2 = 1 - w0 - w1;
        // The small tolerance keeps pixels on an edge shared by two triangles from falling through
        // both.
        if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f) continue;
        float& pixel = depth[static_cast<std::size_t>(y) * kDepthSize + x];
        // The largest Y wins, whatever the order of the triangles.
        pixel = std::max(pixel, w0 * v.Y[a] + w1 * v.Y[b] + w2 * v.Y[c]);
      }
  }
  // Covered pixels map to 0.12..1, so even the farthest surface stands apart from the empty
  // background at 0.
  for (float& pixel : depth) pixel = pixel > -1e29f ? (pixel - v.minY) * 0.88f / v.range + 0.12f : 0;
  const auto sample = [&](float x, float y) {
    // Stops one short of the last cell because the neighbour at +1 is read too: x = 287 gives cell
    // 286 with u = 1, which is exactly the last column.
    const int cx = std::clamp(static_cast<int>(x), 0, kDepthSize - 2),
              cy = std::clamp(static_cast<int>(y), 0, kDepthSize - 2);
    const float u = std::clamp(x - static_cast<float>(cx), 0.0f, 1.0f),
                w = std::clamp(y - static_cast<float>(cy), 0.0f, 1.0f);
    const auto p = [&](int r, int c) { return depth[static_cast<std::size_t>(r) * kDepthSize + c]; };
    const float top = p(cy, cx) + u * (p(cy, cx + 1) - p(cy, cx)),
                bottom = p(cy + 1, cx) + u * (p(cy + 1, cx + 1) - p(cy + 1, cx));
    return top + w * (bottom - top);
  };
  for (int f = 0; f < kWtFrames; ++f) {
    const float y = (kDepthSize - 1) * positions[f];
    for (int k = 0; k < kWtFrameSize; ++k)
      At(out, f, k) = std::min(sample(static_cast<float>(k) / 2047 * (kDepthSize - 1), y), 1.0f);
  }
}

struct Segment {
  float x0, y0, x1, y1, amin, amax;
  bool wraps;
};

// Sorts triangles into the frames whose cutting height they touch, cuts them there into segments,
// then casts a ray per angle from the origin and keeps the farthest hit.
void RenderSlices(const MeshRec& mesh, const ViewedMesh& v, const std::array<float, kWtFrames>& positions,
                  std::vector<float>& out) {
  const std::size_t triangles = mesh.tris.size() / 3;
  std::vector<std::size_t> order(triangles);
  std::iota(order.begin(), order.end(), 0);
  const auto extent = [&](std::size_t t) {
    const float a = v.Z[mesh.tris[3 * t]], b = v.Z[mesh.tris[3 * t + 1]], c = v.Z[mesh.tris[3 * t + 2]];
    return std::max({a, b, c}) - std::min({a, b, c});
  };
  // Shortest triangles come first, so when a bin is full the tallest ones are dropped.
  std::ranges::stable_sort(order, {}, extent);
  std::array<std::vector<std::size_t>, kWtFrames> bins;
  for (const std::size_t t : order) {
    const float za = v.Z[mesh.tris[3 * t]], zb = v.Z[mesh.tris[3 * t + 1]], zc = v.Z[mesh.tris[3 * t + 2]];
    // The height span expressed as frame positions, top first: Z = 0.995 gives 0 and Z = 0 gives
    // 0.5.
    const float s0 = (0.995f - std::max({za, zb, zc})) / 1.99f, s1 = (0.995f - std::min({za, zb, zc})) / 1.99f;
    if (s1 < 0 || s0 > 1) continue;
    // The binary search needs `positions` in ascending order. The step back afterwards picks up a
    // frame that lies within the tolerance just before the span.
    int f = static_cast<int>(std::ranges::lower_bound(positions, std::max(s0, 0.0f)) - positions.begin());
    if (f > 0 && positions[f - 1] >= s0 - 1e-6f) --f;
    for (; f < kWtFrames && positions[f] <= s1 + 1e-6f; ++f)
      if (positions[f] >= s0 - 1e-6f && bins[f].size() < kMaxSliceTriangles) bins[f].push_back(t);
  }
  std::vector<Segment> segments;
  for (int f = 0; f < kWtFrames; ++f) {
    if (bins[f].empty()) continue;
    const float cut = 0.995f - 1.99f * positions[f];
    segments.clear();
    for (const std::size_t t : bins[f]) {
      float points[2][2];
      int found = 0;
      for (int e = 0; e < 3 && found < 2; ++e) {
        const int a = mesh.tris[3 * t + e], b = mesh.tris[3 * t + (e + 1) % 3];
        const float da = v.Z[a] - cut, db = v.Z[b] - cut;
        // A vertex exactly on the cut counts as below it, so a cut through a corner is not counted
        // twice. With da = 0.3 and db = -0.1 the crossing lies at s = 0.75.
        if ((da > 0) == (db > 0) || std::abs(da - db) < 1e-12f) continue;
        const float s = da / (da - db);
        points[found][0] = v.X[a] + s * (v.X[b] - v.X[a]);
        points[found][1] = v.Y[a] + s * (v.Y[b] - v.Y[a]);
        ++found;
      }
      if (found < 2) continue;
      float a0 = std::atan2(points[0][1], points[0][0]), a1 = std::atan2(points[1][1], points[1][0]);
      if (a0 > a1) std::swap(a0, a1);
      // Ends at 3.0 and -3.0 are close together across the ±pi jump yet differ by 6.0. Such
      // segments, and those passing close to the origin, skip the angle filter and are tested at
      // each angle.
      segments.push_back({points[0][0], points[0][1], points[1][0], points[1][1], a0, a1, a1 - a0 > 3.12f});
    }
    for (int k = 0; k < kWtFrameSize; ++k) {
      // Starts at -pi to match the range of atan2, so sample 1024 looks along +X.
      const float theta = 2 * kPi * static_cast<float>(k) / 2048 - kPi, c = std::cos(theta), s = std::sin(theta);
      float best = 0;
      for (const Segment& g : segments) {
        if (!g.wraps && (theta < g.amin - 0.001f || theta > g.amax + 0.001f)) continue;
        const float d = (g.x1 - g.x0) * s - (g.y1 - g.y0) * c;
        if (std::abs(d) < 1e-12f) continue;
        // Solves for the point of the segment on the line through the origin at `theta`. That line
        // runs both ways, but hits behind the origin have a negative distance and lose against the
        // initial 0.
        const float t = (g.y0 * c - g.x0 * s) / d;
        if (t < -1e-4f || t > 1.0001f) continue;
        best = std::max(best, (g.y0 + t * (g.y1 - g.y0)) * s + (g.x0 + t * (g.x1 - g.x0)) * c);
      }
      At(out, f, k) = std::min(best / v.radius, 1.0f);
    }
  }
}

// Two passes of a running mean over 2r + 1 samples, round the frame or clamped at its ends.
void BoxSmoothFrame(std::span<float> frame, int r, bool circular) {
  // Each pass reads `copy` and writes `frame`, so means already written do not feed later ones.
  // Two passes amount to triangular weights: r = 1 gives 1, 2, 3, 2, 1 over 9.
  std::vector<float> copy(frame.begin(), frame.end());
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kWtFrameSize; ++i) {
      double sum = 0;
      for (int d = -r; d <= r; ++d) {
        const int j = circular ? (i + d + kWtFrameSize) % kWtFrameSize : std::clamp(i + d, 0, kWtFrameSize - 1);
        sum += copy[static_cast<std::size_t>(j)];
      }
      frame[static_cast<std::size_t>(i)] = static_cast<float>(sum / (2 * r + 1));
    }
    std::ranges::copy(frame, copy.begin());
  }
}

}  // namespace

// Vertex indices in `tris` must be valid, as the renderers use them without a check. Frames that
// no triangle reaches keep the initial zeros.
std::vector<float> RenderMeshToTable(const MeshRec& mesh, const MeshView& view, MeshMode mode,
                                     const std::array<float, kWtFrames>& framePositions) {
  std::vector<float> out(kWtTableSamples, 0.0f);
  if (mesh.IsEmpty()) return out;
  const ViewedMesh viewed = View(mesh, view);
  mode == MeshMode::Depth ? RenderDepth(mesh, viewed, framePositions, out)
                          : RenderSlices(mesh, viewed, framePositions, out);
  // Radius 0 to 96 samples; 0.5 gives 48.
  const int r = static_cast<int>(96 * view[5] + 0.5f);
  // A slice runs round a full circle, so its ends are neighbours; a depth row ends at opposite
  // edges of the image and must not blend across them.
  if (r > 0)
    for (int f = 0; f < kWtFrames; ++f)
      BoxSmoothFrame(std::span(out).subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize), r, mode == MeshMode::Slice);
  return out;
}

void MorphFramesTowards(std::span<float> a, std::span<const float> b) {
  if (a.size() != kWtTableSamples || b.size() != kWtTableSamples) return;
  for (int f = 0; f < kWtFrames; ++f) {
    // Frame 0 keeps `a` and frame 255 becomes `b`, because the divisor is 255 and not 256.
    const float t = static_cast<float>(f) / (kWtFrames - 1);
    for (std::size_t i = std::size_t{kWtFrameSize} * f; i < std::size_t{kWtFrameSize} * (f + 1); ++i)
      a[i] = t * b[i] + (1 - t) * a[i];
  }
}
