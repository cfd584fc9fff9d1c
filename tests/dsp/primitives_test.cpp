/*
 * Checks the small building blocks of the signal path against exact maths, measured spectra or a
 * slower form of themselves. Where a block or paired form exists, both forms get the same input in
 * turn and keep their state from one round to the next, so an error in carried-over state shows up
 * later. Those comparisons ask for equal results, not close ones, which means the order of the
 * float operations in both forms must stay the same. Signal generators and measurements come from
 * the test support code.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/delay_line.h"
#include "dsp/fast_math.h"
#include "dsp/fft.h"
#include "dsp/float8.h"
#include "dsp/half_band.h"
#include "dsp/smoothed.h"
#include "dsp/tap_ring.h"
#include "dsp/xorshift.h"
#include "support/measure.h"
#include "support/page_faults.h"

namespace kvnode {
namespace {

using namespace test;

TEST(FastMath, FollowsTheExactFunctionsInFloatsAndLanes) {
  for (float x = -3.1f; x < 3.1f; x += 0.0137f) {
    // The error is taken in cents because it matters as pitch: 7 cents is a ratio of about 1.004.
    EXPECT_NEAR(Cents(FastExp2(x), std::exp2(x)), 0, 7);
    // The wider argument covers results from about 2^-31 to 2^31, hence a bound on the ratio and
    // not on the difference.
    EXPECT_NEAR(Exp2(10 * x) / std::exp2(10 * x), 1, 3e-7);
    EXPECT_NEAR(FastLog2(std::exp2(x)), x, 2e-4);
    EXPECT_NEAR(FastSin(x), std::sin(x), 2e-3);
    EXPECT_NEAR(SinCycles(x), std::sin(2 * std::numbers::pi * x), 1e-6);
    EXPECT_NEAR(FastTanh(2 * x), std::tanh(2 * x), 2e-4);
    // This form takes two successive inputs and gives the mean of tanh between them; for inputs
    // 0.02 apart that is close to tanh at the middle, x.
    EXPECT_NEAR(TanhAdaa(x + 0.01f, x - 0.01f), std::tanh(x), 1e-4);
    EXPECT_FLOAT_EQ(FastExp2(Float8(x))[3], FastExp2(x));
    EXPECT_NEAR(SinCycles(Float8(x))[5], SinCycles(x), 1e-6);
  }
  EXPECT_EQ(FastExp2(0.0f), 1);
  // The exponent is held at 10, so 20 gives 2^10 = 1024.
  EXPECT_EQ(FastExp2(20.0f), 1024);
  EXPECT_EQ(SoftClipCubic(5.0f), 1);
  // An ordinary clamp built on comparisons can let NaN through, as each comparison with it is
  // false. The float and lane forms both have to turn it into 0.
  EXPECT_EQ(Clamp01(NAN), 0);
  EXPECT_EQ(Clamp01(Float8(NAN))[0], 0);
}

TEST(Lanes, KeepTheirOrderThroughTapsMasksAndNoise) {
  float table[40];
  for (int i = 0; i < 40; ++i) table[i] = i;
  // Lane n reads from table entry 4n, so its four taps are 4n to 4n + 3. The read lies between the
  // second and third: 4n + 1 + 0.25. Lanes in another order would give another lane's number.
  const Taps8 taps = LoadTaps([&](int lane) { return table + 4 * lane; });
  const Float8 read = CubicRead(taps.a, taps.b, taps.c, taps.d, 0.25f);
  for (int lane = 0; lane < kLanes; ++lane) EXPECT_FLOAT_EQ(read[lane], 4 * lane + 1.25f);
  // Bits 2 and 7 select lanes 2 and 7, whose indices sum to 9. With the bits taken in reverse,
  // lanes 0 and 5 would give 5.
  EXPECT_EQ(HorizontalSum(Select(Mask8::FromBits(0b10000100), Float8::LaneIndex(), 0.0f)), 9);
  EXPECT_EQ(HorizontalMax(Float8::LaneIndex()), 7);
  // The lanes are signed, and -5 has its top bit set. A right shift that copied the sign would
  // part from the unsigned scalar step, so the lanes have to shift in zeros.
  EXPECT_EQ(static_cast<std::uint32_t>(XorshiftStep(Int8(-5))[2]), XorshiftStep(static_cast<std::uint32_t>(-5)));
}

TEST(Xorshift, SkipLandsWhereAsManyStepsDo) {
  for (const std::uint32_t seed : {1u, 0xC0CAC01Au, 0xFFFFFFFFu}) {
    std::uint32_t stepped = seed;
    for (std::uint64_t steps = 0; steps <= 70000; ++steps) {
      // The comparison comes before the step, so a skip of 0 has to return the seed itself. Short
      // skips are checked one by one, longer ones at intervals, and 65536 by name because there a
      // single high bit of the count does all the work.
      if (steps < 70 || steps % 4093 == 0 || steps == 65536) {
        ASSERT_EQ(XorshiftSkip(seed, steps), stepped) << steps;
      }
      stepped = XorshiftStep(stepped);
    }
  }
  // The generator's period.
  EXPECT_EQ(XorshiftSkip(0x12345678, 0xFFFFFFFFull), 0x12345678u);
  // Shifts and exclusive-ors of zero give zero, so a zero state stays put for any number of steps.
  EXPECT_EQ(XorshiftSkip(0, 1234), 0u);
}

// Each filter is set to 1000 Hz, a Q of 0.7071 and 12 dB, then measured through its impulse
// response. At its corner a low-pass of that Q stands at 20 log10(0.7071) = -3.01 dB, and a shelf
// has reached half its gain, 6 dB.
TEST(Biquad, DesignsReachTheirGainsAndSurviveNaN) {
  using enum BiquadType;
  const struct {
    BiquadType type;
    double probeHz, expectedDb;
  } cases[] = {{LowPass, 1000, -3.01}, {HighPass, 1000, -3.01}, {BandPass, 1000, 0},    {BiquadType::Peak, 1000, 12},
               {LowShelf, 1000, 6},    {LowShelf, 20, 12},      {HighShelf, 20000, 12}, {HighShelf, 20, 0},
               {AllPass, 300, 0},      {Notch, 20, 0}};
  for (const auto& c : cases) {
    Biquad filter;
    filter.Set(c.type, 1000, 0.7071f, 12);
    // A recursive filter feeds its output back, so a NaN kept in its memory would spoil all later
    // samples. The NaN goes in first, and the response after it still has to measure right.
    filter.Process(NAN);
    Signal response = Impulse(4096);
    for (float& sample : response) sample = filter.Process(sample);
    EXPECT_NEAR(ResponseDb(response, c.probeHz), c.expectedDb, 0.05) << static_cast<int>(c.type);
  }
}

TEST(Biquad, FrequenciesBeyondTheBandAreDesignedAtItsEdgesAndAFlatPeakPassesThrough) {
  // Compares exactly: a frequency held at the edge must go through the same arithmetic as the edge
  // itself.
  const auto same = [](const BiquadCoefficients& a, const BiquadCoefficients& b) {
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
  };
  for (const BiquadType type : {BiquadType::LowPass, BiquadType::HighShelf}) {
    EXPECT_TRUE(same(DesignBiquad(type, 48000, 0, 0.7, 6), DesignBiquad(type, 48000, 1, 0.7, 6)));
    // The upper edge is 0.495 of the rate, here 23760 Hz, just under the half where the design
    // formulas degenerate; the lower edge is 1 Hz.
    EXPECT_TRUE(same(DesignBiquad(type, 48000, 30000, 0.7, 6), DesignBiquad(type, 48000, 0.495 * 48000, 0.7, 6)));
  }
  // With 0 dB of gain the numerator equals the denominator, so the two cancel and the filter's
  // output is its input.
  const BiquadCoefficients flat = DesignBiquad(BiquadType::Peak, 44100, 2500, 3, 0);
  EXPECT_EQ(flat.b0, 1);
  EXPECT_EQ(flat.b1, flat.a1);
  EXPECT_EQ(flat.b2, flat.a2);
}
TEST(HalfBand, DesignerGivesTheSteepSetAndStagesRejectImages) {
  double designed[12];
  DesignHalfBand(designed, 0.01);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(designed[i], HalfbandCoefs12[i], 1e-6);

  Signal doubled(16384), halved(8192);
  // The count is in frames at the lower rate: 8192 frames in, 16384 out. Doubling the rate leaves
  // an image of 15000 Hz at 48000 - 15000 = 33000 Hz, which the stage has to remove.
  HalfBandUp<>().ProcessBlock(Sine(15000, 8192).data(), doubled.data(), 8192);
  EXPECT_NEAR(Amplitude(doubled, 15000, 2 * kRate), 1, 1e-3);
  EXPECT_LT(Db(Amplitude(doubled, 33000, 2 * kRate)), -96);
  // Without filtering, 30000 Hz would fold to 48000 - 30000 = 18000 Hz once the rate is halved, so
  // what is left there is the leak.
  HalfBandDown<>().ProcessBlock(Sine(30000, 16384, 1, 2 * kRate).data(), halved.data(), 8192);
  EXPECT_LT(Db(Amplitude(halved, 18000)), -96);
}

// A block keeps the stages' memory apart from the samples it writes; it must give what a sample at a time gives, bit
// for bit, over blocks of every length in turn, and halve in place.
TEST(HalfBand, BlocksMatchSampleBySample) {
  HalfBandUp<Float8> up, upByBlock;
  HalfBandDown<Float8> down, downByBlock;
  Xorshift32 noise{777};
  std::vector<Float8> input(64), doubled(128), halved(64);
  for (int round = 0; round < 200; ++round) {
    // Counts run from 1 to 64, the size of the input buffer, and start over; the stages are not
    // reset in between.
    const int count = 1 + round % 64;
    for (int i = 0; i < count; ++i)
      input[i] = {noise.NextBipolar(), 4 * noise.NextBipolar(), 0, -0.0f, 1e-30f, noise.NextBipolar(), 1, 0};
    upByBlock.ProcessBlock(input.data(), doubled.data(), count);
    for (int i = 0; i < count; ++i) {
      Float8 first, second;
      up.Process(input[i], first, second);
      for (int lane = 0; lane < kLanes; ++lane) {
        // Comparing bits tells -0 from 0, which a float comparison would not, and the input holds
        // a lane of -0 for that.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(doubled[2 * i][lane]), std::bit_cast<std::uint32_t>(first[lane]));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(doubled[2 * i + 1][lane]), std::bit_cast<std::uint32_t>(second[lane]));
      }
      // This has to be done before the block call below, which writes its results over the doubled
      // samples it reads.
      halved[i] = down.Process(doubled[2 * i], doubled[2 * i + 1]);
    }
    downByBlock.ProcessBlock(doubled.data(), doubled.data(), count);
    for (int i = 0; i < count; ++i) {
      for (int lane = 0; lane < kLanes; ++lane)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(doubled[i][lane]), std::bit_cast<std::uint32_t>(halved[i][lane]))
            << round << " " << i;
    }
  }
}

// The paired form is to give the separate stages' results bit for bit, with the pair shaped in between.
TEST(HalfBand, PairedStagesMatchTheSeparateOnes) {
  HalfBandUp<Float8> up;
  HalfBandDown<Float8> down;
  PairedHalfBand<> paired;
  Xorshift32 noise{12345};
  // A curve between the stages, as a caller would have: it creates new harmonics, so the
  // down-sampler gets more than the up-sampler's own output.
  const auto shape = [](Float8 x) { return x * x * x * 0.25f + x * 0.9f; };
  for (int i = 0; i < 4096; ++i) {
    // The right channel is silent for the first half of every 512 frames, so a leak from left to
    // right would show there, and so would a wrong decay after sound stops.
    const float left = 2 * noise.NextBipolar(), right = i % 512 < 256 ? 0 : noise.NextBipolar();
    Float8 first, second;
    up.Process({left, right, 0, 0, 0, 0, 0, 0}, first, second);
    const Float8 separate = down.Process(shape(first), shape(second));
    // One vector carries both channels at both of the doubled rate's instants, so the shape runs
    // once per frame instead of twice.
    const Float8 pair = paired.Up(left, right);
    ASSERT_EQ(PairedHalfBand<>::SumOfPair(pair)[0], (first + second)[0]) << i;
    const Float8 together = paired.Down(shape(pair));
    for (int lane = 0; lane < 2; ++lane) ASSERT_EQ(together[lane], separate[lane]) << i << " " << lane;
    // Lanes above the two channels must come out as zero, so that a caller may sum or store the
    // whole vector.
    for (int lane = 2; lane < kLanes; ++lane) ASSERT_EQ(together[lane], 0.0f) << i;
  }
}

// A stretch runs the two stages side by side, the down-sampler some frames behind; it must give what they give frame
// by frame, for stretches shorter and longer than that lag, odd and even, one after the other on the same state.
TEST(HalfBand, AStretchMatchesThePairedStagesFrameByFrame) {
  PairedHalfBand<> byFrame, byStretch;
  Xorshift32 noise{777};
  const auto shape = [](Float8 x) { return x * x * x * 0.25f + x * 0.9f; };
  int shaped = 0;
  // Counts how often the stretch calls the shape, which is where its saving lies: each call takes
  // two frames.
  const auto countedShape = [&](Float8 two) {
    ++shaped;
    return shape(two);
  };
  std::vector<float> left(PairedHalfBand<>::kMaxStretch), right(left.size());
  // The lengths fall on both sides of a power of two and mix odd with even; going back to 1 after
  // 33 tests a very short stretch on a state that is well filled.
  for (const int frames : {1, 2, 7, 15, 16, 17, 31, 64, 33, 1, 64, 40}) {
    for (int i = 0; i < frames; ++i) {
      left[i] = 2 * noise.NextBipolar();
      right[i] = i % 9 < 4 ? 0 : noise.NextBipolar();
    }
    std::vector<Float8> expected;
    // The expected frames are worked out first, on a separate object with its own state, so both
    // objects have seen the same input at the end of each round.
    for (int i = 0; i < frames; ++i) expected.push_back(byFrame.Down(shape(byFrame.Up(left[i], right[i]))));
    shaped = 0;
    int next = 0;
    byStretch.RunStretch(left.data(), right.data(), frames, countedShape, [&](int i, Float8 y) {
      // The output has to arrive once per frame and in order, although the down-sampler lags
      // behind the input.
      ASSERT_EQ(i, next++) << frames;
      for (int lane = 0; lane < kLanes; ++lane)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(y[lane]), std::bit_cast<std::uint32_t>(expected[i][lane]))
            << frames << " " << i << " " << lane;
    });
    EXPECT_EQ(next, frames);
    // An odd stretch needs one more call for its last frame: 7 frames take 4 calls.
    EXPECT_EQ(shaped, (frames + 1) / 2) << frames;
  }
}

TEST(Fft, ScalesAHarmonicToHalfItsAmplitudeAndInverts) {
  const Fft fft(2048);
  std::vector<Fft::Bin> bins(fft.BinCount());
  fft.Forward(Sine(5, 2048, 0.8, 2048).data(), bins.data(), 1.0f / 2048);
  // A sine of amplitude A puts -A/2 into the imaginary part of its bin once scaled by the length:
  // 0.8 gives -0.4.
  EXPECT_NEAR(bins[5].imag(), -0.4, 1e-5);
  Signal shorter(256);
  // A shorter inverse reads just the lower bins of the longer spectrum, so one spectrum can be
  // rendered at several lengths. It needs no scale here, as the forward transform has already
  // divided by 2048.
  Fft(256).Inverse(bins.data(), shorter.data());
  EXPECT_LT(LargestDifference(shorter, Sine(5, 256, 0.8, 256)), 1e-5);

  const Signal noise = WhiteNoise(2048);
  Signal back(2048);
  fft.Forward(noise.data(), bins.data());
  // Neither direction scales by itself, so a round trip needs 1 / 2048 in one of them.
  fft.Inverse(bins.data(), back.data(), 1.0f / 2048);
  EXPECT_LT(LargestDifference(noise, back), 1e-5);
}

TEST(DelayLine, ReadsBetweenSamplesAndForgetsOnReset) {
  DelayLine line;
  line.Prepare(100);
  // Each sample equals its own index, so a result tells where it was read: the newest is 300, and
  // a delay of d reads 300 - d.
  for (int i = 0; i <= 300; ++i) line.Write(i);
  EXPECT_EQ(line.Read(100), 200);
  EXPECT_FLOAT_EQ(line.ReadLinear(2.25f), 297.75f);
  // A cubic read between delays 99 and 100 also needs the neighbours at 98 and 101, so the ring
  // must hold more than the 100 samples asked for.
  EXPECT_FLOAT_EQ(line.ReadCubic(99.5f), 200.5f);
  line.Reset();
  for (int delay = 0; delay <= 100; ++delay) EXPECT_EQ(line.Read(delay), 0);
}

// A run written at once, even one longer than the ring, reads back as the same samples written one by one.
TEST(DelayLine, WritesARunAsSampleBySample) {
  const test::Signal noise = test::WhiteNoise(400, 1, 5);
  DelayLine bySample, byRun;
  bySample.Prepare(3);
  byRun.Prepare(3);
  // Runs of 1, 6, 11 and so on to 31, then 7, 12 and on: the write position meets the end of the
  // ring at many different offsets.
  for (int start = 0, run = 1; start + run <= std::ssize(noise); start += run, run = run % 29 + 5) {
    for (int i = start; i < start + run; ++i) bySample.Write(noise[i]);
    byRun.Write(noise.data() + start, run);
    for (int delay = 0; delay <= 6; ++delay)
      ASSERT_EQ(byRun.Read(delay), bySample.Read(delay)) << start << " " << delay;
  }
}

// Runs of any length, across the end of the ring and its repeated start, land where frame by frame writes put them.
TEST(TapRing, WritesARunAsFrameByFrame) {
  const test::Signal left = test::WhiteNoise(300, 1, 3), right = test::WhiteNoise(300, 1, 4);
  TapRing<2> byFrame, byRun;
  byFrame.Prepare(64);
  byRun.Prepare(64);
  // The runs are 1, 14, 27, 40, 53, 66 and 79 frames, the last two longer than the 64 the ring was
  // prepared for.
  for (int start = 0, run = 1; start + run <= std::ssize(left); start += run, run = run % 70 + 13) {
    for (int i = start; i < start + run; ++i) {
      const float frame[] = {left[i], right[i]};
      byFrame.Write(frame);
    }
    byRun.WriteBlock({left.data() + start, right.data() + start}, run);
    // The positions must agree before the contents are compared, since both rings are then read at
    // the same raw indices. Eight floats are taken from each index, the last ones included, which
    // is what the repeated start is there for.
    ASSERT_EQ(byRun.Head(), byFrame.Head());
    for (int channel = 0; channel < 2; ++channel)
      for (int index = 0; index < byRun.Size(); ++index)
        ASSERT_EQ(std::vector<float>(byRun.From(channel, index), byRun.From(channel, index) + kLanes),
                  std::vector<float>(byFrame.From(channel, index), byFrame.From(channel, index) + kLanes))
            << start << " " << channel << " " << index;
  }
}

// A ring that skips silence meets its first write in the first block of sound, a chord's first: a block as long as
// the ring was prepared for waits for no fresh page from the system, wherever the ring's memory lies.
TEST(TapRing, TheFirstBlockAfterPreparingTakesNoPageFault) {
  if (!test::PageFaultsCounted()) GTEST_SKIP() << "this system counts no page faults";
  constexpr int kFrames = 2048;
  // Both inputs are filled before the count is taken, so that their own pages are not charged to
  // the ring.
  const test::Signal left = test::WhiteNoise(kFrames, 1, 5), right = test::WhiteNoise(kFrames, 1, 6);
  for (int frames : {64, 256, kFrames})
    for (int size : {1 << 16, 1 << 18}) {
      // Each case gets a new ring, so the write that is measured is its first since preparing.
      TapRing<2> ring;
      ring.Prepare(size, kFrames);
      const long long before = test::ThreadPageFaults();
      ring.WriteBlock({left.data(), right.data()}, frames);
      EXPECT_EQ(test::ThreadPageFaults() - before, 0) << frames << " frames into " << size;
    }
}

TEST(Smoothed, StartsAtItsTargetAndLandsOnLargeOnes) {
  Smoothed value;
  value.Prepare(0.01, kRate);
  value.SetTarget(10000);
  // The first target after preparing is taken at once, with no glide up from zero.
  EXPECT_EQ(value.Next(), 10000);
  value.SetTarget(20000);
  // 480 samples are one time constant of 0.01 s, after which 1/e of the way is left: 20000 - 10000
  // / e = 16321.
  EXPECT_NEAR(value.Advance(480), 16321, 1);
  // Near 20000 neighbouring floats lie about 0.002 apart, so the small steps of an exponential
  // approach can round to nothing short of the target. The value still has to report that it has
  // settled.
  for (int i = 0; i < 9600; ++i) value.Next();
  EXPECT_TRUE(value.Settled());
}

}  // namespace
}  // namespace kvnode
