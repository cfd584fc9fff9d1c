#pragma once

#include <cstdint>
#include <span>

#include "ui/canvas.h"
#include "ui/geometry.h"

struct OutputMonitors;

// What the vectoroscope and the Lissajous view share: the output's newest samples and how they are drawn as mid and
// side. Editor thread.

/// Follows the peak of what is drawn: quickly up, slowly down, never below 0.001.
float LevelEnvelope(float envelope, float peak);

/// Mid up and side across, scaled so that the envelope fills 92 % of the radius.
struct MidSideMap {
  ui::Point centre;
  float scale;

  MidSideMap(ui::Point centre, float radius, float envelope);
  ui::Point operator()(float left, float right) const;
};

/// Copies the `count` samples before the newest written one; false when fewer were written.
bool CopyNewestOutput(const OutputMonitors& output, int64_t written, std::span<float> left, std::span<float> right);

/// Whether the output was loud within the last 12000 samples and something new was written since `lastSeen`.
bool IsFreshOutput(const OutputMonitors& output, int64_t written, int64_t lastSeen);

/// The disc behind a figure, with its two diameters and its two diagonals.
void DrawGoniometerDisc(ui::Canvas& canvas, ui::Point centre, float radius, ui::Color disc, ui::Color cross);
