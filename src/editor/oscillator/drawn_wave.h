#pragma once

#include <array>
#include <string>

#include "base/result.h"

namespace editor {

/// One cycle drawn by hand, -1..1, and what the wave pop-up's tools do to it.
using DrawnWave = std::array<float, 512>;

enum class DrawnShape { Clear, Sine, Saw, Square, Triangle };

/// The straight line from sample `i0` at `y0` to `i1` at `y1`, either way round; one sample when they meet.
void DrawWaveLine(DrawnWave& wave, int i0, float y0, int i1, float y1);
void FillDrawnShape(DrawnWave& wave, DrawnShape shape);
/// Three passes of a five-point mean around the cycle.
void SmoothDrawnWave(DrawnWave& wave);
/// The second half becomes the first, mirrored and negated; the first half stays.
void MirrorDrawnWave(DrawnWave& wave);
/// Adds the cycle's own shape at 2, 3, 5 and 8 times its rate, then brings a peak above 1 back to 1.
void AddDrawnHarmonics(DrawnWave& wave);

/// A wave file of the pop-up: the samples as little-endian 32-bit floats, no header. `path` gets ".kvx" unless it ends
/// so in any case of letters.
std::string WithWaveExtension(std::string path);
Outcome SaveDrawnWave(const DrawnWave& wave, const std::string& path);
/// Replaces as many samples as the file holds, up to 512; a file that is empty or holds a value beyond -1.5..1.5
/// changes nothing.
Outcome LoadDrawnWave(DrawnWave& wave, const std::string& path);

}  // namespace editor
