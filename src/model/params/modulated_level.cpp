/*
 * Shifts a level along its square root: 0.25 with offset 0.25 becomes 0.75 squared, 0.5625.
 */
#include "model/params/modulated_level.h"

#include <algorithm>
#include <cmath>

float ModulatedLevel(float level, float offset) {
  const float root = std::clamp(std::sqrt(level) + offset, 0.f, 1.f);
  return root * root;
}
