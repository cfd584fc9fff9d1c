/*
 * Turns the newest stereo output into points on a goniometer disc. A caller checks for fresh
 * output, copies the last samples, feeds their peak to the envelope and builds a map from that
 * envelope, which places each left and right pair. The envelope and the last position seen belong
 * to the caller and are handed in on each call.
 */
#include "editor/fxdisplays/stereo_figure.h"

#include <algorithm>
#include <cmath>

#include "model/output_monitors.h"

namespace {

constexpr float kRise = 0.35f, kFall = 0.03f, kLeastEnvelope = 0.001f, kFill = 0.92f;
constexpr float kHalfRoot2 = 0.70710677f;
// A quarter of a second at 48 kHz.
constexpr int64_t kFreshSamples = 12000;

}  // namespace

float LevelEnvelope(float envelope, float peak) {
  // An envelope that is not finite would stay so through every later step.
  if (!std::isfinite(envelope)) envelope = kLeastEnvelope;
  if (!std::isfinite(peak)) peak = 0;
  envelope += (peak - envelope) * (peak > envelope ? kRise : kFall);
  return std::max(envelope, kLeastEnvelope);
}

// A tiny envelope gives scale 0, which puts finite samples at the centre instead of dividing by
// almost nothing.
MidSideMap::MidSideMap(ui::Point centre, float radius, float envelope)
    : centre(centre), scale(envelope > 1e-4f ? kFill * radius / envelope : 0) {}

// A sample at the envelope in one channel lands at 92 % of the radius on a diagonal; the same
// level in both lands straight up at 130 %, outside the disc.
ui::Point MidSideMap::operator()(float left, float right) const {
  return {centre.x + (right - left) * kHalfRoot2 * scale, centre.y - (left + right) * kHalfRoot2 * scale};
}

bool CopyNewestOutput(const OutputMonitors& output, int64_t written, std::span<float> left, std::span<float> right) {
  const int64_t count = static_cast<int64_t>(std::min(left.size(), right.size()));
  // The spans are left untouched here, so their contents must not be used after a false.
  if (written < count) return false;
  for (int64_t i = 0; i < count; ++i) {
    left[i] = output.capture.Left(written - count + i);
    right[i] = output.capture.Right(written - count + i);
  }
  return true;
}

bool IsFreshOutput(const OutputMonitors& output, int64_t written, int64_t lastSeen) {
  // Only the low 32 bits are compared, so a `lastSeen` of -1 differs from a `written` of 0.
  return static_cast<uint32_t>(written) != static_cast<uint32_t>(lastSeen) &&
         written - output.capture.LastAudible() < kFreshSamples;
}

void DrawGoniometerDisc(ui::Canvas& canvas, ui::Point centre, float radius, ui::Color disc, ui::Color cross) {
  canvas.FillCircle(centre, radius, disc);
  canvas.Line({centre.x, centre.y - radius}, {centre.x, centre.y + radius}, cross, 0.6f);
  canvas.Line({centre.x - radius, centre.y}, {centre.x + radius, centre.y}, cross, 0.6f);
  // A diagonal's ends lie this far from the centre along both axes, which puts them on the rim.
  const float d = kHalfRoot2 * radius;
  canvas.Line({centre.x - d, centre.y - d}, {centre.x + d, centre.y + d}, cross, 0.4f);
  canvas.Line({centre.x - d, centre.y + d}, {centre.x + d, centre.y - d}, cross, 0.4f);
}
