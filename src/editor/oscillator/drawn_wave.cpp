/*
 * Edits a single cycle of 512 samples in place and stores it as raw floats. The tools need no
 * state beyond the array and can follow one another in any order. Saving and loading agree on a
 * fixed byte order, and loading works on a copy so that a failure leaves the caller's wave as it
 * was.
 */
#include "editor/oscillator/drawn_wave.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/text.h"
#include "platform/files.h"

namespace editor {
namespace {

constexpr int kSize = static_cast<int>(DrawnWave{}.size());
constexpr float kLargestLoaded = 1.5f;
constexpr std::size_t kFileBytes = sizeof(float) * kSize;

}  // namespace

void DrawWaveLine(DrawnWave& wave, int i0, float y0, int i1, float y1) {
  i0 = std::clamp(i0, 0, kSize - 1);
  i1 = std::clamp(i1, 0, kSize - 1);
  // Ends that meet, perhaps only after clamping, would divide by zero in the line below.
  if (i0 == i1) {
    wave[static_cast<std::size_t>(i1)] = y1;
    return;
  }
  if (i0 > i1) {
    std::swap(i0, i1);
    // The heights are swapped along with the positions, so the line keeps its slope when drawn
    // from right to left.
    std::swap(y0, y1);
  }
  // Both ends are included. From sample 10 at 0 to sample 14 at 1, sample 12 gets 0 + 1 * 2 / 4 =
  // 0.5.
  for (int i = i0; i <= i1; ++i)
    wave[static_cast<std::size_t>(i)] = y0 + (y1 - y0) * static_cast<float>(i - i0) / static_cast<float>(i1 - i0);
}

void FillDrawnShape(DrawnWave& wave, DrawnShape shape) {
  for (int i = 0; i < kSize; ++i) {
    const float a = static_cast<float>(i) / kSize;
    float v = 0;
    switch (shape) {
      case DrawnShape::Clear: break;
      case DrawnShape::Sine: v = std::sin(2 * std::numbers::pi_v<float> * a); break;
      case DrawnShape::Saw: v = 1 - 2 * a; break;
      case DrawnShape::Square: v = a < 0.5f ? 1.0f : -1.0f; break;
      // The three pieces meet at the corners: 1 at a quarter, 0 at half, -1 at three quarters, and
      // back towards 0 at the end.
      case DrawnShape::Triangle: v = a < 0.25f ? 4 * a : a < 0.75f ? 2 - 4 * a : 4 * a - 4; break;
    }
    wave[static_cast<std::size_t>(i)] = v;
  }
}

void SmoothDrawnWave(DrawnWave& wave) {
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass reads from a copy; otherwise a mean would take in neighbours already smoothed in
    // the same pass.
    const DrawnWave copy = wave;
    for (int i = 0; i < kSize; ++i) {
      float sum = 0;
      // Adding `kSize` keeps the index from going negative: for sample 0 and `k` = -2 it reads
      // sample 510.
      for (int k = -2; k <= 2; ++k) sum += copy[static_cast<std::size_t>((i + k + kSize) % kSize)];
      wave[static_cast<std::size_t>(i)] = sum / 5;
    }
  }
}

void MirrorDrawnWave(DrawnWave& wave) {
  // Sample 511 becomes the negative of sample 0, and 256 that of 255.
  for (int k = 0; k < kSize / 2; ++k)
    wave[static_cast<std::size_t>(kSize - 1 - k)] = -wave[static_cast<std::size_t>(k)];
}

void AddDrawnHarmonics(DrawnWave& wave) {
  // The harmonics are read from the original cycle, so one added earlier is not itself multiplied
  // by the next.
  const DrawnWave copy = wave;
  constexpr std::pair<float, int> kHarmonics[] = {{0.3f, 2}, {0.2f, 3}, {0.12f, 5}, {0.08f, 8}};
  for (const auto& [amount, ratio] : kHarmonics)
    for (int j = 0; j < kSize; ++j)
      wave[static_cast<std::size_t>(j)] += amount * copy[static_cast<std::size_t>((j * ratio) % kSize)];
  // Starts above zero, and the division happens only for a peak above 1, so quiet waves keep their
  // level.
  float peak = 0.001f;
  for (const float v : wave) peak = std::max(peak, std::abs(v));
  if (peak > 1)
    for (float& v : wave) v /= peak;
}

std::string WithWaveExtension(std::string path) {
  const bool has = path.size() >= 4 && ToLower(path.substr(path.size() - 4)) == ".kvx";
  return has ? path : path + ".kvx";
}

Outcome SaveDrawnWave(const DrawnWave& wave, const std::string& path) {
  Bytes bytes(kFileBytes);
  for (int i = 0; i < kSize; ++i) {
    // Shifting the bits out lowest byte first gives the same file whatever the machine's byte
    // order.
    const auto bits = std::bit_cast<uint32_t>(wave[static_cast<std::size_t>(i)]);
    for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(4 * i + b)] = static_cast<uint8_t>(bits >> (8 * b));
  }
  return platform::WriteFileSafely(WithWaveExtension(path), bytes);
}

Outcome LoadDrawnWave(DrawnWave& wave, const std::string& path) {
  const Result<Bytes> bytes = platform::ReadFile(path, 64 << 20);
  if (!bytes) return bytes.GetError();
  // Bytes after the last whole float are ignored: a file of 10 bytes gives 2 samples.
  const std::size_t count = std::min(bytes->size(), kFileBytes) / 4;
  if (count == 0) return Error{"The file holds no samples; the wave was kept."};
  // Starting from the current wave keeps the samples that a short file does not reach.
  DrawnWave loaded = wave;
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) bits |= uint32_t{(*bytes)[4 * i + static_cast<std::size_t>(b)]} << (8 * b);
    const float v = std::bit_cast<float>(bits);
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(std::abs(v) <= kLargestLoaded))
      return Error{"The file holds values beyond -1.5 to 1.5, which no drawn wave has; the wave was kept."};
    loaded[i] = v;
  }
  wave = loaded;
  return {};
}

}  // namespace editor
