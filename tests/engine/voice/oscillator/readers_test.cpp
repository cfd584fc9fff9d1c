// Both vector readers against a plain reference that takes one sample of one copy at a time.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "dsp/xorshift.h"
#include "engine/voice/oscillator/chunk_ramp.h"
#include "engine/voice/oscillator/lane_reader.h"
#include "model/wavetable/builtin_wavetables.h"
#include "support/measure.h"

namespace kvnode {
namespace {

// The full range of 32 bits is one cycle, so 2^30 is 0.25 and an overflow is a plain wrap to the
// next cycle.
double Cycles(FixedPhase phase) { return phase * 0x1p-32; }
double At(ChunkRamp<float> ramp, double progress) { return std::lerp(ramp.from, ramp.to, progress); }

// Holds references to the plan and the style, so both have to outlive it. It favours plain
// arithmetic in double over speed, which makes it the measure for the vector readers.
class ReferenceStack {
 public:
  ReferenceStack(const StackPlan& plan, const ReadStyle& style) : plan_(plan), style_(style) {}

  /// One channel of the stack. `modulation` is in cycles; `feedback` has no DC blocker.
  test::Signal Render(bool right, int frames, const test::Signal& modulation, double feedback) const {
    test::Signal out(frames);
    // A mono plan has one phase for both channels; the right then differs from the left by its
    // gains alone.
    const bool ownPhase = right && plan_.stereo;
    for (const CopyPlan& copy : plan_.Copies()) {
      // The last two outputs of this copy, taken before its gain. Their sum over 4, times the
      // feedback, moves the next phase, so each copy feeds back into itself and starts from
      // silence.
      double last = 0, older = 0;
      for (int frame = 0; frame < frames; ++frame) {
        const FixedPhase plain = ownPhase ? copy.rightPhase + frame * copy.rightStep : copy.phase + frame * copy.step;
        // Progress counts the frame as done, so four frames read the ramps at 0.25, 0.5, 0.75 and
        // 1 and the last one reaches the end value.
        const double progress = (frame + 1.0) / frames;
        const double phase =
            Cycles(plain + plan_.offset + frame * plan_.offsetStep) + modulation[frame] + feedback * (last + older) / 4;
        older = last;
        last = ReadWarped(copy, phase - std::floor(phase), progress);
        out[frame] += static_cast<float>(last * At(right ? copy.rightGain : copy.leftGain, progress));
      }
    }
    return out;
  }

 private:
  // Near a jump of the warp the sound is a blend of two reads, one at the warped phase and one at
  // the seam phase, each with its gain.
  double ReadWarped(const CopyPlan& copy, double phase, double progress) const {
    const WarpedPhases warped =
        style_.warp.ApplyWithSeam(float(phase), float(progress), copy.warpDepth, plan_.cornerIncrement);
    return ReadMix(copy.mix, warped.phase[0], progress) * warped.gain[0] +
           ReadMix(copy.mix, warped.seamPhase[0], progress) * warped.seamGain[0];
  }

  double ReadMix(const FrameMix& mix, double phase, double progress) const {
    double sum = 0;
    for (const FrameLayer& layer : mix.Layers()) {
      // The shift leaves the index bits of a 32-bit phase, so a shift of 21 means a frame of 2048
      // samples.
      const int size = 1 << (32 - layer.indexShift), index = static_cast<int>(phase * size);
      const double t = phase * size - index;
      // Adding the size keeps the index from going negative at offset -1, and the remainder wraps
      // reads past the end.
      const auto tap = [&](int offset) { return layer.frame[(index + offset + size) % size]; };
      // A Catmull-Rom cubic: it passes through the middle taps, and halfway between them the
      // weights are -1/16, 9/16, 9/16 and -1/16.
      const double cubic = tap(-1) * t * (-0.5 + t - 0.5 * t * t) + tap(0) * (1 + t * t * (1.5 * t - 2.5)) +
                           tap(1) * t * (0.5 + 2 * t - 1.5 * t * t) + tap(2) * 0.5 * t * t * (t - 1);
      sum += (style_.cubic ? cubic : std::lerp(tap(0), tap(1), t)) * At(layer.weight, progress);
    }
    return sum;
  }

  const StackPlan& plan_;
  const ReadStyle& style_;
};

StackPlan RandomPlan(Xorshift32& random, bool stereo) {
  TableBinding table;
  table.Offer(BuiltinWavetables::Instance().Find(kGenesisWave), false);
  StackPlan plan;
  plan.count = 1 + random.Next() % kMaxUnisonCopies;
  plan.stereo = plan.trueStereo = stereo;
  plan.offset = random.Next();
  plan.offsetStep = ToFixedPhase(0.001f * random.NextBipolar());
  plan.cornerIncrement = 0.01f;
  for (CopyPlan& copy : plan.Copies()) {
    copy.phase = random.Next();
    copy.rightPhase = random.Next();
    copy.step = copy.rightStep = ToFixedPhase(0.05f * random.NextUnit());
    copy.leftGain = {0.2f * random.NextUnit(), 0.2f * random.NextUnit()};
    copy.rightGain = {0.2f * random.NextUnit(), 0.2f * random.NextUnit()};
    copy.warpDepth = 0.5f + random.NextUnit();
    // Runs the mix through one or two rounds, so the readers meet both fresh mixes and ones that
    // carry on from an earlier chunk.
    for (int chunks = 1 + random.Next() % 2; chunks > 0; --chunks) {
      copy.mix.Begin();
      // Negative blends become 0, so layers with and without a second level both occur.
      table.AddFrames(copy.mix, random.NextUnit(), {5 + int(random.Next() % 8), Max(random.NextBipolar(), 0)});
    }
  }
  return plan;
}

void ExpectLane(const SourceRun& run, int lane, const ReferenceStack& reference, const test::Signal& modulation,
                double feedback = 0) {
  const int frames = static_cast<int>(modulation.size());
  for (bool right : {false, true}) {
    test::Signal got;
    for (int frame = 0; frame < frames; ++frame) got.push_back((right ? run.right : run.left)[frame][lane]);
    EXPECT_LT(test::LargestDifference(got, reference.Render(right, frames, modulation, feedback)), 1e-4)
        << "lane " << lane;
  }
}

TEST(OscillatorReaders, BothMatchThePlainReference) {
  Xorshift32 random;
  const auto reader = std::make_unique<LaneReader>();
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // Every third round has a random length, down to a single frame, to cover chunks that do not
    // fill the vectors.
    const int frames = round % 3 ? kMaxVoiceChunk : 1 + random.Next() % kMaxVoiceChunk;
    WarpChain warp;
    // The round number walks through 15 warp types, and the amount moves a little within the chunk
    // so that its ramp is read too.
    warp.SetStage(1, {WarpTypeFromInt(round % 15), {0.7f, 0.72f}});
    const ReadStyle style{warp, round % 7 != 0};
    const LaneSet lanes(random.Next() & 0xFF);
    const test::Signal still(frames), moving = test::Sine(900, frames, 0.3);
    // Feedback magnifies rounding at the jumps of a warp, so it is compared without one.
    const float feedback = warp.AnyStageActive() ? 0 : 0.02f;

    std::vector<StackPlan> plans(kGroupLanes);
    SourceRun blocks, together;
    reader->Begin();
    // One reader serves all rounds, so lanes left out this time must be cleared of their earlier
    // stacks. They keep a default plan and are compared like the rest.
    for (int lane : LaneSet::All()) reader->ClearLane(lane);
    for (int lane : lanes) {
      plans[lane] = RandomPlan(random, round % 2);
      // The block reader takes no modulation or feedback, which is why its output is compared with
      // the still signal below.
      ReadStackBlock(plans[lane], style, frames, lane, blocks);
      reader->Take(lane, plans[lane]);
    }
    // Each sample is spread over all lanes. The inputs hold a pointer into this vector, so it must
    // live until the render is done.
    const std::vector<Float8> modulation(moving.begin(), moving.end());
    PhaseInputs inputs;
    inputs.modLeft = inputs.modRight = modulation.data();
    inputs.feedback.JumpTo(feedback);
    // Brings the reader in line with the reference, which feeds back without a DC blocker.
    inputs.feedbackDcPole = 1;
    reader->Render(FrameSpan::Whole(frames), style, inputs, together);

    for (int lane : LaneSet::All()) {
      ExpectLane(blocks, lane, {plans[lane], style}, still);
      ExpectLane(together, lane, {plans[lane], style}, moving, feedback);
    }
  }
}

// A flat ramp is read as its one value, so it must give that value at every frame, bit for bit; a ramp whose ends
// differ in any lane, or hold a -0 or a value that is not finite, must not count as flat.
TEST(ChunkRamps, OnlyThoseThatGiveTheirValueEverywhereAreFlat) {
  const float kInf = INFINITY, kNan = NAN;
  const struct {
    float from, to;
    bool flat;
  } cases[] = {{0.5f, 0.5f, true},    {0.0f, 0.0f, true},   {-3, -3, true},      {0.5f, 0.25f, false},
               {-0.0f, -0.0f, false}, {0.0f, -0.0f, false}, {kInf, kInf, false}, {kNan, kNan, false}};
  for (const auto& c : cases) {
    ChunkRamp<Float8> ramp;
    ramp.JumpTo(0.75f);
    // One lane of eight is changed, so a check that looks at fewer than all lanes would call the
    // ramp flat.
    ramp.from[5] = c.from, ramp.to[5] = c.to;
    EXPECT_EQ(ramp.IsFlat(), c.flat) << c.from << " to " << c.to;
    if (!c.flat) continue;
    const FrameSpan span = FrameSpan::Whole(kMaxVoiceChunk);
    // Frame -1 stands for the very start of the ramp, progress 0, which the frames of the span do
    // not reach.
    for (int frame = -1; frame < kMaxVoiceChunk; ++frame) {
      const Float8 at = ramp.At(frame < 0 ? 0.0f : span.Progress(frame));
      for (int lane = 0; lane < kLanes; ++lane)
        ASSERT_EQ(std::bit_cast<uint32_t>(at[lane]), std::bit_cast<uint32_t>(ramp.from[lane])) << frame;
    }
  }
}

}  // namespace
}  // namespace kvnode
