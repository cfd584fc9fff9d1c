/*
 * Cuts a mono sound into pieces, each a start frame and the frame after its last. CutIntoPieces
 * checks the input once, and the helpers build on those checks; the sensitivity then decides which
 * of them runs. Equal, Random, Taps and Hits gather cuts and leave the pieces to FromCuts, while
 * Grid builds its pieces directly.
 */
#include "plugin/sampler_edit/chop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "plugin/sampler_edit/hit_detector.h"

namespace {

using Pieces = std::vector<SampleSlice>;
using Cuts = std::vector<std::int64_t>;

constexpr double kPlainSensitivity = 0.6, kPlainGapMs = 35;
constexpr double kTapSnapSeconds = 0.04, kPieceTailSeconds = 0.02;
constexpr float kPieceEndLevel = 0.01f;

int Frame(std::int64_t x) { return static_cast<int>(x); }

// The cuts must be in rising order. Each piece runs to the next cut and the last one to `n`; what
// lies before the first cut belongs to no piece, and a repeated cut adds none.
Pieces FromCuts(const Cuts& cuts, std::int64_t n) {
  Pieces pieces;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const std::int64_t end = i + 1 < cuts.size() ? cuts[i + 1] : n;
    if (end > cuts[i]) pieces.push_back({Frame(cuts[i]), Frame(end)});
  }
  return pieces;
}

Pieces Equal(std::int64_t n, int count) {
  count = std::clamp(count, 2, kMostPieces);
  Cuts cuts;
  // Multiplying before dividing spreads the remainder: 10 frames in 4 pieces are cut at 0, 2, 5
  // and 7.
  for (int k = 0; k < count; ++k) cuts.push_back(k * n / count);
  return FromCuts(cuts, n);
}

Pieces Grid(std::int64_t n, double rate, double stepSeconds) {
  if (!std::isfinite(stepSeconds) || stepSeconds <= 0) return {};
  // The limit to `n` comes before the rounding, so a huge step cannot overflow it; at least 2
  // frames keep the loop moving.
  const std::int64_t step = std::max<std::int64_t>(2, std::llround(std::min(rate * stepSeconds, double(n))));
  Pieces pieces;
  for (std::int64_t start = 0; start < n && std::ssize(pieces) < kMostPieces; start += step)
    pieces.push_back({Frame(start), Frame(std::min(start + step, n))});
  // A remainder shorter than a quarter step joins the piece before it. With a step of 300, a sound
  // of 950 frames ends in a piece from 600 to 950, while one of 1000 keeps its last 100 frames
  // apart.
  if (pieces.size() >= 2 && pieces.back().end - pieces.back().start < step / 4) {
    pieces[pieces.size() - 2].end = pieces.back().end;
    pieces.pop_back();
  }
  return pieces;
}

Pieces Random(const std::vector<float>& mono, double rate, int count, std::uint32_t seed) {
  const auto n = static_cast<std::int64_t>(mono.size());
  count = std::clamp(count, 2, kMostPieces);
  Cuts cuts = DetectHits(mono, rate, kPlainSensitivity, kPlainGapMs);
  // With too few hits, evenly spaced candidates are added: for 4 pieces, 16 of them at multiples
  // of n / 17.
  if (std::ssize(cuts) < count - 1)
    for (int k = 1; k <= 4 * count; ++k) cuts.push_back(k * n / (4 * count + 1));
  std::ranges::sort(cuts);
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::erase_if(cuts, [&](std::int64_t cut) { return cut <= 0 || cut >= n; });
  if (seed == 0) seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937 twister(seed);
  std::shuffle(cuts.begin(), cuts.end(), twister);
  // The shuffled list is cut to `count - 1` because the start of the sound is added as a cut
  // below. FromCuts then needs the order restored.
  cuts.resize(std::min<std::size_t>(cuts.size(), count - 1));
  std::ranges::sort(cuts);
  cuts.insert(cuts.begin(), 0);
  Pieces pieces = FromCuts(cuts, n);
  std::erase_if(pieces, [](const SampleSlice& piece) { return piece.end - piece.start < 2; });
  return pieces;
}

Pieces Taps(const std::vector<float>& mono, double rate, const ChopRequest& request) {
  const auto n = static_cast<std::int64_t>(mono.size());
  if (n < 2) return {};
  Cuts taps(request.taps.begin(), request.taps.end());
  if (request.snapTaps) {
    const Cuts hits = DetectHits(mono, rate, kPlainSensitivity, kPlainGapMs);
    const std::int64_t reach = std::llround(rate * kTapSnapSeconds);
    for (std::int64_t& tap : taps) {
      // Without any hits this is the end iterator, and the tap stays. At 48000 Hz the reach is
      // 1920 frames: with a hit at 10000, a tap at 11900 moves to it and one at 12000 does not.
      const auto nearest = std::ranges::min_element(hits, {}, [&](std::int64_t hit) { return std::abs(hit - tap); });
      if (nearest != hits.end() && std::abs(*nearest - tap) <= reach) tap = *nearest;
    }
  }
  // Comes after the snapping and before the removal of duplicates, since it can make taps equal.
  // The last piece keeps at least 2 frames.
  for (std::int64_t& tap : taps) tap = std::clamp<std::int64_t>(tap, 0, n - 2);
  std::ranges::sort(taps);
  taps.erase(std::unique(taps.begin(), taps.end()), taps.end());
  // The earliest taps are kept, and the last of them then runs to the end of the sound.
  if (std::ssize(taps) > kMostPieces) taps.resize(kMostPieces);
  return FromCuts(taps, n);
}

/// Each piece ends shortly after the last of its sound.
Pieces Hits(const std::vector<float>& mono, double rate, double sensitivity, double minGapMs) {
  const auto n = static_cast<std::int64_t>(mono.size());
  Pieces pieces = FromCuts(DetectHits(mono, rate, sensitivity, minGapMs), n);
  const int tail = std::max(1, static_cast<int>(rate * kPieceTailSeconds));
  for (SampleSlice& piece : pieces) {
    // The end is judged against the piece's own peak, so a quiet piece is not cut short next to a
    // loud one.
    float peak = 0;
    for (int i = piece.start; i < piece.end; ++i) peak = std::max(peak, std::abs(mono[i]));
    int last = piece.end - 1;
    while (last > piece.start && std::abs(mono[last]) <= kPieceEndLevel * peak) --last;
    // The tail never reaches into the next piece. At 48000 Hz it is 960 frames, so a last loud
    // frame of 5000 gives an end of 5960 if the piece is that long.
    piece.end = std::min(piece.end, std::max(piece.start + 1, last + tail));
  }
  return pieces;
}

}  // namespace

std::vector<SampleSlice> CutIntoPieces(const std::vector<float>& mono, double sampleRate,
                                       const SliceSettings& settings) {
  const auto n = static_cast<std::int64_t>(mono.size());
  // The slices hold their frames as int, which limits the length.
  if (n < 2 || n > std::numeric_limits<int>::max() || !(sampleRate > 0)) return {};
  if (!std::ranges::all_of(mono, [](float x) { return std::isfinite(x); })) return {};
  const double sensitivity = std::isfinite(settings.sensitivity) ? settings.sensitivity : 0;
  if (sensitivity > 0) return Hits(mono, sampleRate, sensitivity, settings.minGapMs);
  // -8 gives 8 equal pieces. The cap keeps the cast to int in range, and Equal lowers the count to
  // kMostPieces. Anything above -2 up to 0, and a value that is not finite, falls through to the
  // request.
  if (sensitivity <= -2) return Equal(n, static_cast<int>(std::min(-sensitivity, 1e6)));
  const ChopRequest& request = settings.request;
  switch (request.kind) {
    case ChopRequest::Kind::TempoGrid: return Grid(n, sampleRate, request.stepSeconds);
    case ChopRequest::Kind::Random: return Random(mono, sampleRate, request.count, request.seed);
    case ChopRequest::Kind::Taps: return Taps(mono, sampleRate, request);
    case ChopRequest::Kind::None: break;
  }
  return {};
}
