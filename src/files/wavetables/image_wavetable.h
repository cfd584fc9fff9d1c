#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"

struct SvgDrawing;

/// 256 frames of 2048 samples, which an image fills.
inline constexpr int kImageTableFrames = 256, kImageTableFrameSize = 2048;
inline constexpr std::size_t kImageTableSamples = std::size_t{kImageTableFrames} * kImageTableFrameSize;

/// A picture of one channel, 0..1, row by row from the top.
struct ImagePlane {
  int width = 0, height = 0;
  std::vector<float> pixels;
};

/// Reads the brightness of an image into 256 frames: an SVG drawing's coverage, or any other picture's grey times its
/// alpha. Without `polar`, each frame is a row (the bottom row is frame 0); with it, each frame is a circle around the
/// centre, the smallest first. `table` gets 524,288 values of 0..1; it is left as it was on failure.
Outcome ImportImageAsWavetable(const std::string& path, std::vector<float>& table, bool polar);
/// The same for a file's bytes; `name` is its file name, whose extension tells an SVG drawing from a picture.
Outcome ReadImageAsWavetable(ByteSpan bytes, std::string_view name, std::vector<float>& table, bool polar);
/// Whether the file could be read as a picture, by its headers (or as a drawing, by its start), before it is used:
/// the cause when it cannot, such as a missing file, a folder or a file that is no picture.
Outcome CheckPictureFile(const std::string& path);
/// The same for each colour channel times its alpha (an SVG drawing's colours painted over black).
Outcome ImportImageAsWavetableRgb(const std::string& path, std::vector<float>& red, std::vector<float>& green,
                                  std::vector<float>& blue, bool polar);

// The steps, for tests.

/// The picture that the tables are read from: grey times alpha, or each colour times alpha. A drawing is painted at the
/// size that the table reads, each side divided by `drawingReduction` (and no less than 2).
Result<std::vector<ImagePlane>> ReadImagePlanes(ByteSpan bytes, std::string_view name, bool rgb, bool polar,
                                                int drawingReduction = 1);
/// The size at which a drawing is painted, whatever size its file claims: that which the table reads.
std::pair<int, int> SvgPaintSize(const SvgDrawing& drawing, bool polar);

/// A plane scaled to another size: each pixel the mean of what it covers, or read between pixels when enlarging.
ImagePlane ResamplePlane(const ImagePlane& plane, int width, int height);
/// Reads a picture into the table as described above.
std::vector<float> TableFromPlane(const ImagePlane& plane, bool polar);

/// The first path of an SVG file as one cycle of `out.size()` values, read from left to right and scaled so that its
/// peak is 1 (y upwards, centred between its highest and lowest point).
Outcome ImportSvgPathAsWaveform(const std::string& path, std::span<float> out);
