/*
 * Renders one channel of the chorus by reading up to eight voices at once from a ring buffer, one
 * in each lane. For each sample the voices are read and summed before the input and the damped
 * feedback are written, so the shortest possible delay is one sample. With bbd turned up, the
 * input is compressed on its way into the ring and the sum is expanded on its way out, using an
 * envelope recorded in step with the ring.
 */
#include "engine/effects/modulation/chorus_core.h"

namespace kvnode {
namespace {

// The cubic read also needs the sample one newer than the whole delay. At 2 that is the latest one
// written; below 2 it would be one not yet written.
constexpr float kLeastDelay = 2;
constexpr int kRepeatedSamples = 3, kSpareSamples = 8;
constexpr float kLeastThroughZero = 0.001f;
/// From this depth on the voices add up by power and not by amplitude.
constexpr double kDecorrelatingDepthSeconds = 1 / 6000.0;

constexpr float kLeastBbd = 1e-4f;
constexpr double kEnvelopeSeconds = 0.01;
// Bounds the gains in silence: about 3.16 when compressing and 0.316 when expanding.
constexpr float kCompanderFloor = 0.1f;

float Saturate(float x, float bbd) {
  const float drive = 1 + 0.5f * bbd;
  return Lerp(x, SoftClipCubic(drive * x) / drive, bbd);
}

}  // namespace

void ChorusCore::Prepare(double sampleRate, float side, float longestDelaySeconds) {
  side_ = side;
  decorrelatingDepth_ = static_cast<float>(kDecorrelatingDepthSeconds * sampleRate);
  envelopeCoefficient_ = OnePoleCoefficient(kEnvelopeSeconds, sampleRate);
  // At 48 kHz, 0.119 s and the spare samples come to about 5720, so the ring holds 8192 and the
  // mask is 8191. The power of two lets the mask wrap indexes, negative ones included.
  const int longestDelay = static_cast<int>(longestDelaySeconds * sampleRate) + kSpareSamples;
  mask_ = static_cast<int>(std::bit_ceil(static_cast<unsigned>(longestDelay))) - 1;
  ring_.resize(mask_ + 1 + kRepeatedSamples);
  envelopeLine_.Prepare(longestDelay);
}

void ChorusCore::Reset() {
  std::ranges::fill(ring_, 0.0f);
  writeIndex_ = 0;
  envelopeLine_.Reset();
  envelope_ = damping_ = darkening_ = {};
  level_ = 0;
}

/// A lone voice sweeps the two channels against each other. Several are spread from left to right, and pair after pair
/// of them takes less of the stereo offset.
ChorusCore::Voicing ChorusCore::VoicingFor(const ChorusMotion& motion) const {
  const Float8 voice = Float8::LaneIndex();
  const auto count = static_cast<float>(motion.voices);
  // Four voices stand at -1, -1/3, 1/3 and 1. The places cancel out, which keeps the sum of the
  // gains at 1 for any spread. A lone voice is kept from dividing by zero.
  const Float8 place = motion.voices > 1 ? 2.0f * voice / (count - 1) - 1.0f : 0.0f;
  // Eight voices get offset shares of 1, 2/3, 1/3 and 0, pair by pair. The bound of 1 avoids a
  // division by zero with one or two voices.
  const int lastPair = std::max((motion.voices - 1) / 2, 1);
  return {.gains = Select(voice < count, (1.0f - side_ * motion.spread * place) / count, 0.0f),
          .offsetShare = side_ * Max(1.0f - Floor(0.5f * voice) / static_cast<float>(lastPair), 0.0f),
          .direction = motion.voices > 1 ? 1 : side_};
}

float ChorusCore::LevelFor(const Voicing& voicing, float depth) const {
  // Four equal voices have gains of 1/4 and a power sum of 0.5, so the level rises from 1 without
  // depth to 2 at the decorrelating depth.
  const float unrelatedSum = Sqrt(HorizontalSum(voicing.gains * voicing.gains));
  return 1 / Lerp(1.0f, unrelatedSum, Clamp01(depth / decorrelatingDepth_));
}

/// The latest sample written has a delay of 1.
[[gnu::always_inline]] inline Float8 ChorusCore::ReadCubic8(Float8 delays) const {
  // A delay of 2.25 loads the samples with delays 4, 3, 2 and 1 and reads a quarter of the way
  // from 2 to 3.
  const Int8 whole = TruncateToInt(delays);
  std::int32_t oldest[kLanes];
  ((Int8(writeIndex_ - 2) - whole) & mask_).Store(oldest);
  const Taps8 taps = LoadTaps([&](int lane) { return ring_.data() + oldest[lane]; });
  return CubicRead(taps.d, taps.c, taps.b, taps.a, delays - ToFloat(whole));
}

void ChorusCore::Write(float x) {
  ring_[writeIndex_] = x;
  // A read that starts at the last index runs on into these copies instead of wrapping.
  if (writeIndex_ < kRepeatedSamples) ring_[writeIndex_ + mask_ + 1] = x;
  writeIndex_ = (writeIndex_ + 1) & mask_;
}

[[gnu::always_inline]] inline float ChorusCore::ReadVoices(const ChorusMotion& motion, const Voicing& voicing,
                                                           int index, Float8& delays) const {
  const float depth = motion.depth(index) * motion.flutter(index), offset = motion.offset(index);
  // The offset can pull a voice nearer by its full size, so the base stays at least that far
  // behind the least delay.
  const float base = Max(motion.base(index), Abs(offset) + kLeastDelay);
  const Float8 swing = motion.sweep[index] * (voicing.direction * depth);
  delays = Max(swing + (2 * depth + base) + voicing.offsetShare * offset, kLeastDelay);
  Float8 taps = ReadCubic8(delays);

  // Through zero, each voice is heard with a fixed tap at the middle of its swing, which it passes twice a cycle.
  if (const float share = motion.throughZero(index); share > kLeastThroughZero) {
    // The offset terms cancel on one side and double on the other, so the two sides differ by
    // twice the offset. Even at the near end of the swing at least four samples remain.
    const Float8 centre = Abs(offset) + side_ * offset + depth + 2 * kLeastDelay;
    const Float8 swept = Max(centre + swing, kLeastDelay);
    taps = Lerp(taps, 0.5f * (ReadCubic8(swept) + ReadCubic8(centre)), share);
    delays = Lerp(delays, 0.5f * (swept + centre), share);
  }
  return HorizontalSum(voicing.gains * taps);
}

float ChorusCore::Compress(float x, float bbd) {
  return Lerp(x, x / Sqrt(envelope_.LowPass(Abs(x), envelopeCoefficient_) + kCompanderFloor), bbd);
}

/// The envelope travels beside the audio, so each sample is expanded by what compressed it.
float ChorusCore::Expand(float y, float delay, float bbd) const {
  // The delay is rounded to whole samples. The latest sample has a delay of 1 in the ring but an
  // age of 0 in the envelope line, hence the 1 taken off.
  return Lerp(y, y * Sqrt(envelopeLine_.Read(static_cast<int>(delay + 0.5f) - 1) + kCompanderFloor), bbd);
}

void ChorusCore::Process(const ChorusMotion& motion, const Loop& loop, float* samples, int frames) {
  const Voicing voicing = VoicingFor(motion);
  const float nextLevel = LevelFor(voicing, motion.settledDepth);
  // The first chunk after a reset has no earlier level to ramp from and starts at its own.
  const ChunkRamp level(level_ > 0 ? level_ : nextLevel, nextLevel, frames);
  level_ = nextLevel;
  const bool hasBbd = Max(loop.bbd.From(), loop.bbd.To()) > kLeastBbd;
  // Nothing is recorded here while the bbd is off, so old envelopes would no longer match the
  // audio in the ring.
  if (!hasBbd) envelopeLine_.Reset();

  for (int i = 0; i < frames; ++i) {
    Float8 delays;
    const float wet = ReadVoices(motion, voicing, i, delays);
    const float damped = Lerp(wet, damping_.LowPass(wet, loop.dampingCoefficient), loop.brilliance(i));
    // Feedback is taken before the level and the expander, so their gains do not add to that of
    // the loop.
    const float returned = damped * loop.feedback(i);
    if (hasBbd) {
      const float bbd = loop.bbd(i);
      const float expanded = Expand(wet * level(i), HorizontalSum(voicing.gains * delays), bbd);
      Write(Saturate(returned + Compress(samples[i], bbd), bbd));
      // Compress has just updated the envelope, so this stores the value that the sample written
      // above was compressed by.
      envelopeLine_.Write(envelope_.state);
      samples[i] = Lerp(expanded, darkening_.LowPass(expanded, loop.darkeningCoefficient), bbd);
    } else {
      Write(returned + samples[i]);
      samples[i] = wet * level(i);
    }
  }
}

}  // namespace kvnode
