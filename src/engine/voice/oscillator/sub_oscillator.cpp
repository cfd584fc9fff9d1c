/*
 * Adds one plain wave per lane, eight lanes side by side, equally to both channels. `Update` sets
 * the wave, the interval and the level to aim for; `SetLane` supplies the oscillator's increment,
 * which `AddTo` multiplies by that interval. The phases carry over from chunk to chunk.
 */
#include "engine/voice/oscillator/sub_oscillator.h"

#include <bit>
#include <utility>

#include "dsp/fast_math.h"
#include "dsp/smoothed.h"
#include "model/params/sub_pitch.h"

namespace kvnode {
namespace {

constexpr float kMostFineCents = 50;
/// The sub fades out over this stretch of cycles per sample, up to half the sample rate.
constexpr float kNyquistFadeWidth = 0.05f;

}  // namespace

void SubOscillator::Update(const OscSubSettings& settings, float smoothing, bool atOnce) {
  wave_ = static_cast<Wave>(std::clamp(settings.wave, 0, static_cast<int>(Wave::Square)));
  // The interval is the same function of the same two knobs, so it is worked out again only when their bits differ.
  const std::uint64_t ratioOf = static_cast<std::uint64_t>(static_cast<std::uint32_t>(settings.pitch)) << 32 |
                                std::bit_cast<std::uint32_t>(settings.fine);
  if (ratioOf != std::exchange(ratioOf_, ratioOf)) {
    // A negative pitch becomes a huge `size_t`, so this one test catches both ends, and the first
    // entry stands in.
    const auto pitch = static_cast<size_t>(settings.pitch) < kSubPitchTable.size() ? settings.pitch : 0;
    const float fineCents = Clamp(FiniteOrZero(settings.fine), -kMostFineCents, kMostFineCents);
    ratio_ = Exp2((static_cast<float>(kSubPitchTable[pitch].semitones) + fineCents / 100) / 12);
  }
  targetLevel_ = Approach(targetLevel_, Clamp01(settings.level), atOnce ? 1 : smoothing);
  if (atOnce) level_.JumpTo(targetLevel_);
}

void SubOscillator::AddTo(int frames, SourceRun& run) {
  level_.MoveTo(targetLevel_);
  // The phases stand still while the sub is silent, so it resumes from where it stopped.
  if (level_.from == 0 && level_.to == 0) return;
  const FrameSpan span = FrameSpan::Whole(frames);
  const Float8 increment = Clamp(increment_ * ratio_, 1e-9f, 0.5f);
  // At 0.475 cycles per sample this is 0.025 / 0.05 = 0.5; up to 0.45 it is 1, and at the cap of
  // 0.5 it is 0.
  const Float8 audible = Clamp01((0.5f - increment) / kNyquistFadeWidth);
  for (int frame = 0; frame < frames; ++frame) {
    phase_ = Fraction(phase_ + increment);
    const Float8 sample = Sample(increment) * audible * level_.At(span.Progress(frame));
    run.left[frame] += sample;
    run.right[frame] += sample;
  }
}

Float8 SubOscillator::Sample(Float8 increment) const {
  if (wave_ == Wave::Sine) return SinCycles(phase_);
  if (wave_ == Wave::Triangle) return TriangleCycles(phase_);
  const Float8 opposite = Fraction(phase_ + 0.5f);
  const Float8 fall = PolyBlep(increment, opposite);
  // Reading half a cycle ahead makes the saw cross 0 at phase 0 and jump at phase 0.5, where
  // `fall` rounds the step off.
  if (wave_ == Wave::Saw) return 2.0f * opposite - 1.0f - fall;
  // The square is 1 in the first half: at phase 0.25, `opposite` is 0.75. It rises at phase 0 and
  // falls at 0.5, hence one correction added and one subtracted.
  return Select(opposite < phase_, -1.0f, 1.0f) + PolyBlep(increment, phase_) - fall;
}

}  // namespace kvnode
