/*
 * Turns a node's curve amount and label into levels along its segment, and supplies a starting
 * shape.
 */
#include "model/shapes/envelope_shape.h"

#include <cmath>

#include "model/shapes/envelope_curves.h"

// A curve of 0 gives 1, 1 gives 8 and -1 gives 1/8.
float EnvCurveExponent(float curve) { return std::exp2(3 * curve); }

float EnvSegmentLevel(float startLevel, const EnvNode& end, float progress) {
  // Tested first, so the level and curve of an S node have no effect on its segment.
  if (end.label == EnvStageLabel::S) return startLevel;
  return startLevel + (end.level - startLevel) * EnvSegmentCurve(progress, end.curve);
}

MultiPointEnvData DefaultEnvelopeCurve() {
  return {.nodes = {{{0, 0},
                     {0.02f, 1},
                     {0.05f, 0.31f},
                     {0.08f, 0.615f},
                     {0.11f, 0.19f},
                     {0.16f, 0.385f},
                     {0.22f, 0.12f},
                     {0.30f, 0.231f},
                     {0.42f, 0.08f},
                     {0.56f, 0.154f},
                     {0.72f, 0.05f},
                     {0.88f, 0.077f},
                     {1, 0}}},
          .count = 13,
          .sustainIndex = 11};
}
