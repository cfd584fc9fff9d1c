#include "engine/voice/oscillator/sample_copy_reader.h"

namespace kvnode {
namespace {

constexpr float kSmallestBlend = 1e-4f;

StereoFloat8 Blend(const StereoFloat8& from, const StereoFloat8& to, Float8 share) {
  return {Lerp(from.left, to.left, share), Lerp(from.right, to.right, share)};
}

/// How far each phase lies past a point. Only the difference is rounded to single precision.
Float8 PhasesPast(SampleCopyReader::Phases phases, double point) {
  float past[kLanes];
  for (int i = 0; i < kLanes; ++i) past[i] = static_cast<float>(phases[i] - point);
  return Float8::Load(past);
}

}  // namespace

SampleCopyReader::SampleCopyReader(const TableSampleSource& source, const PlayWindow& window, const OscSampleLoop& loop,
                                   float speed)
    : loop_(loop),
      firstFrame_(window.start * (source.FrameCount() - 1)),
      frames_(window.width * (source.FrameCount() - 1)) {
  const float level = speed > 1 ? Min(std::log2(speed), static_cast<float>(source.levels.size() - 1)) : 0;
  level_ = &source.levels[static_cast<int>(level)];
  blend_ = Fraction(level);
}

StereoFloat8 SampleCopyReader::Read(Phases phases) const {
  const StereoFloat8 plain = ReadPlain(phases);
  // A reversed sample falls silent at its end, where a one-shot holds its last frame.
  if (loop_.GetMode() == OscSampleLoop::Mode::Reverse)
    return Blend(plain, {}, Select(PhasesPast(phases, 1) >= 0.0f, 1.0f, 0.0f));
  if (loop_.Crossfade() == 0) return plain;

  // Both loops with a seam blend the next round's start in over the last share of a round, the reversed one through
  // its own direction: it crosses from the window's start back to its end with the same crossfade as the forward one
  // from its end to its start, rather than fading only out of a note's first share and jumping at every seam after.
  const Float8 intoSeam = Max(PhasesPast(phases, loop_.SeamStart()), 0.0f);
  if (All(intoSeam == 0.0f)) return plain;
  std::array<double, kLanes> nextRound;
  for (int i = 0; i < kLanes; ++i) nextRound[i] = std::max(phases[i] - loop_.SeamStart(), 0.0);
  return Blend(plain, ReadPlain(nextRound), intoSeam / static_cast<float>(loop_.Crossfade()));
}

StereoFloat8 SampleCopyReader::ReadPlain(Phases phases) const {
  std::int32_t frame[kLanes];
  float fraction[kLanes];
  for (int i = 0; i < kLanes; ++i) {
    const double exact = firstFrame_ + frames_ * loop_.PlaceAt(phases[i]);
    frame[i] = static_cast<std::int32_t>(exact);
    fraction[i] = static_cast<float>(exact - frame[i]);
  }
  const SamplePlaces places{Int8::Load(frame), Float8::Load(fraction)};
  const StereoFloat8 own = ReadSampleLevel(level_[0], places);
  return blend_ > kSmallestBlend ? Blend(own, ReadSampleLevel(level_[1], places), blend_) : own;
}

}  // namespace kvnode
