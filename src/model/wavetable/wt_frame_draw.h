#pragma once

#include <span>

#include "model/wavetable/wt_table_tools.h"

/// Bends one frame of 2048 samples at edit point `p` by `delta`: a raised-cosine bump that is whole at `p` and falls
/// to nothing at the neighbouring points of `points` (sorted), or at the frame's ends. Results are clamped to -1..1.
void BendFrameAtPoint(std::span<float> frame, std::span<const int> points, int p, float delta);

/// The frames within reach of a freehand line drawn on frame `selFrame`: 2.5 brush frame radii either way.
struct DrawReach {
  int first, last;
};
DrawReach DrawStrokeReach(int selFrame, float brushSize);

/// A straight segment drawn into a whole table: the samples from position `t0` to `t1` (0..2047, fractions allowed)
/// take the values along the line from `v0` to `v1` (clamped to -1..1) on the selected frame, and, fading with their
/// distance by the brush's frame radius, on the frames in scope around it.
void DrawSegment(std::span<float> table, const FrameScope& scope, int selFrame, float brushSize, float t0, float v0,
                 float t1, float v1);
