/*
 * Renders grain clouds from sources whose samples reveal what a grain did, and measures the
 * output. A constant source shows when grains start and end, a ramp shows where they read, and
 * sines show pitch and aliasing. Most tests go through Cloud, which readies an engine, starts its
 * note and renders in chunks; helpers then turn the output into onsets and gaps. Tests of random
 * settings use wide bounds or compare two clouds that must draw alike.
 */
#include "engine/voice/grains/grain_engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/osc_sample_set.h"
#include "model/wavetable/wavetable.h"
#include "support/measure.h"

namespace kvnode {
namespace {

using namespace test;

constexpr int kSecond = static_cast<int>(kRate);

/// Each frame tells its own place, in 0..1.
Signal Ramp(int frames) {
  // Dividing by frames - 1 puts the last frame at exactly 1, so a ramp needs at least two frames.
  Signal ramp(frames);
  for (int i = 0; i < frames; ++i) ramp[i] = static_cast<float>(i) / static_cast<float>(frames - 1);
  return ramp;
}

// An engine with a note already on, kept together with the samples it plays. The samples are
// declared before the engine, so they are destroyed after it.
struct Cloud {
  explicit Cloud(std::vector<SampleBuffer> buffers) : samples(std::move(buffers)) {
    engine.Prepare(kRate);
    engine.SetSources(samples.Sources());
    engine.NoteOn();
  }
  explicit Cloud(Signal mono) : Cloud(std::vector{SampleBuffer{std::move(mono), {}, kRate}}) {}

  // Returns the left channel and leaves the right one in the member, overwritten by each call. The
  // engine is not restarted, so a second call carries on where the first ended. The last chunk is
  // cut short when the chunk length does not divide the frames.
  Signal Render(const GrainSettings& settings, int frames, int chunk = 64) {
    Signal left(frames);
    right.assign(frames, 0);
    engine.SetSettings(settings);
    for (int done = 0; done < frames; done += chunk)
      engine.Render({&left[done], &right[done], std::min(chunk, frames - done)});
    return left;
  }

  OscSampleSet samples;
  GrainEngine engine;
  Signal right;
};

/// Lone rectangular grains of 10 ms, ten a second, which come out at the source's own level.
GrainSettings Sparse() { return {.density = 10, .sizeMs = 10, .window = GrainWindowType::Rect}; }
// In frames: at 48 kHz a grain starts every 4800 and lasts 480, which leaves 4320 of silence to
// tell grains apart.
constexpr int kSparseInterval = kSecond / 10, kSparseLength = kSecond / 100;

TEST(GrainEngine, GrainsKeepTheirDensityAndLengthAndStopWithTheNote) {
  Cloud cloud(Signal(kSecond, 1));
  const Signal out = cloud.Render(Sparse(), kSecond);
  for (int i = 0; i < kSecond; ++i) {
    if (i % kSparseInterval == kSparseLength) continue;  // Rounding decides this one.
    ASSERT_NEAR(out[i], i % kSparseInterval < kSparseLength ? 1 : 0, 0.005) << i;
  }
  // The last grain ended long before the second was over, so silence here means that no new one
  // starts.
  cloud.engine.NoteOff();
  EXPECT_EQ(Peak(cloud.Render(Sparse(), kSecond)), 0);
}

/// The frames at which a cloud of a constant source rises from silence.
std::vector<int> Onsets(const Signal& out) {
  std::vector<int> onsets;
  for (int i = 0; i < std::ssize(out); ++i) {
    if (out[i] > 0.5f && (i == 0 || out[i - 1] <= 0.5f)) onsets.push_back(i);
  }
  return onsets;
}

std::vector<int> Gaps(const std::vector<int>& onsets) {
  std::vector<int> gaps;
  for (std::size_t i = 1; i < onsets.size(); ++i) gaps.push_back(onsets[i] - onsets[i - 1]);
  return gaps;
}

/// The clock's limits: half a grain a second at the least, spray of at most half the interval either way and none
/// below a thousandth, and an interval that shrinks under the time already waited starts the next grain at once,
/// with no burst to catch up.
TEST(GrainEngine, TheSpawnClockKeepsItsLimits) {
  // The fixed seed makes the sprayed gaps the same on every run.
  const auto cloudOf = [](float density, float spray, int seconds) {
    GrainSettings settings = Sparse();
    settings.density = density, settings.spray = spray;
    Cloud cloud(Signal(kSecond, 1));
    cloud.engine.Seed(7);
    return cloud.Render(settings, seconds * kSecond);
  };
  // A density of 0 is held at half a grain a second, so five seconds have onsets at 0, 2 and 4
  // seconds.
  EXPECT_EQ(Onsets(cloudOf(0, 0, 5)), (std::vector<int>{0, 2 * kSecond, 4 * kSecond}));
  for (const int gap : Gaps(Onsets(cloudOf(10, 0.0009f, 5)))) EXPECT_EQ(gap, kSparseInterval);
  const std::vector<int> sprayed = Gaps(Onsets(cloudOf(10, 1, 30)));
  // Thirty seconds at ten a second give about 300 gaps. The check also keeps the extremes below
  // from being taken of an empty list.
  ASSERT_GT(sprayed.size(), 200u);
  EXPECT_GE(*std::ranges::min_element(sprayed), kSparseInterval / 2);
  EXPECT_LE(*std::ranges::max_element(sprayed), kSparseInterval * 3 / 2 + 1);
  // The gaps must use most of the span from 2400 to 7200 frames, or a spray that hardly varied
  // would pass the bounds above.
  EXPECT_GT(*std::ranges::max_element(sprayed) - *std::ranges::min_element(sprayed), kSparseInterval * 3 / 4);

  Cloud cloud(Signal(kSecond, 1));
  GrainSettings settings = Sparse();
  // Grains of 2 ms end well inside the later interval of 480 frames, so each one still shows as
  // its own onset.
  settings.density = 1, settings.sizeMs = 2;
  Signal out = cloud.Render(settings, kSecond / 2);
  // Half a second has been waited when the interval drops from 48000 frames to 480. One grain
  // starts at once and the rest keep to 480, which puts ten onsets in the 4800 frames rendered.
  settings.density = 100;
  const Signal faster = cloud.Render(settings, kSecond / 10);
  out.insert(out.end(), faster.begin(), faster.end());
  EXPECT_EQ(Onsets(out), (std::vector<int>{0, kSecond / 2, kSecond / 2 + 480, kSecond / 2 + 960, kSecond / 2 + 1440,
                                           kSecond / 2 + 1920, kSecond / 2 + 2400, kSecond / 2 + 2880,
                                           kSecond / 2 + 3360, kSecond / 2 + 3840, kSecond / 2 + 4320}));
}

/// However short a grain is asked to be, it lasts 64 samples.
TEST(GrainEngine, GrainsLastAtLeast64Samples) {
  // At 16 kHz, 2 ms is only 32 samples, so the minimum has to double it. Grains come 1600 frames
  // apart, so the 1000 rendered hold just one.
  constexpr double kLowRate = 16000;
  OscSampleSet samples(std::vector{SampleBuffer{Signal(16000, 1), {}, kLowRate}});
  GrainEngine engine;
  engine.Prepare(kLowRate);
  engine.SetSources(samples.Sources());
  engine.NoteOn();
  engine.SetSettings({.density = 10, .sizeMs = 2, .window = GrainWindowType::Rect});
  Signal left(1000), right(1000);
  engine.Render({left.data(), right.data(), 1000});
  int sounding = 0;
  for (const float value : left) sounding += value > 0.5f;
  EXPECT_EQ(sounding, 64);
}

TEST(GrainEngine, GrainsStartWhereThePositionStands) {
  // On the ramp a grain's first sample is its place in the source. Region ends given in reverse
  // are swapped: halfway from 0.4 to 0.8 is 0.6. Scanning back for half a second takes 0.2 to
  // -0.3, which wraps to 0.7. Following covers 0.5 of 4 seconds, 0.125, whatever the note;
  // scanning at 0.5 adds 0.25 to that.
  const struct {
    void (*set)(GrainSettings&);
    float first, afterHalfASecond;
  } cases[] = {
      {[](GrainSettings& s) { s.position = 0.3f; }, 0.3f, 0.3f},
      {[](GrainSettings& s) { s.position = 1; }, 0.995f, 0.995f},
      {[](GrainSettings& s) { s.position = 0.5f, s.regionStart = 0.8f, s.regionEnd = 0.4f; }, 0.6f, 0.6f},
      {[](GrainSettings& s) { s.position = 0.2f, s.scanRate = -1; }, 0.2f, 0.7f},
      {[](GrainSettings& s) { s.follow = true; }, 0, 0.125f},
      {[](GrainSettings& s) { s.follow = true, s.note = 72, s.scanRate = 0.5f; }, 0, 0.375f},
      {[](GrainSettings& s) { s.framePosition = 0.6f, s.position = 1; }, 0.65f, 0.65f},
  };
  for (const auto& c : cases) {
    GrainSettings settings = Sparse();
    c.set(settings);
    const Signal out = Cloud(Ramp(4 * kSecond)).Render(settings, kSecond);
    EXPECT_NEAR(out[0], c.first, 0.004) << &c - cases;
    EXPECT_NEAR(out[kSecond / 2], c.afterHalfASecond, 0.004) << &c - cases;
  }
}

TEST(GrainEngine, ScatteredAndReversedGrainsStayInsideTheRegion) {
  GrainSettings settings = Sparse();
  settings.jitter = 1, settings.reverse = 0.5f, settings.regionStart = 0.25f, settings.regionEnd = 0.5f;
  // The source is 4800 frames, so a grain of 480 spans a tenth of the ramp and fits into the
  // quarter that the region leaves.
  const Signal out = Cloud(Ramp(kSecond / 10)).Render(settings, 10 * kSecond);
  int reversed = 0;
  for (int start = 0; start < 10 * kSecond; start += kSparseInterval) {
    const float first = out[start], last = out[start + kSparseLength - 1];
    EXPECT_NEAR(first, 0.375, 0.127);
    EXPECT_NEAR(Abs(last - first), 0.1, 0.002);
    reversed += last < first;
  }
  // Half of 100 grains, give or take three standard deviations of 5.
  EXPECT_NEAR(reversed, 50, 15);
}

TEST(GrainEngine, PitchFollowsNoteRootAndRate) {
  const struct {
    float note, transpose;
    int root;
    double sourceRate, hz;
  } cases[] = {
      {60, 0, -1, 48000, 500}, {67.5f, 4.5f, -1, 48000, 1000}, {60, 0, 72, 96000, 250}, {96, 0, 60, 44100, 4000}};
  for (const auto& c : cases) {
    Cloud cloud(std::vector{SampleBuffer{Sine(500, 5 * kSecond, 1, c.sourceRate), {}, c.sourceRate}});
    // A single grain as long as the render keeps the edges of other grains out of the pitch
    // measurement.
    const GrainSettings settings{
        .density = 1, .sizeMs = 500, .note = c.note, .transpose = c.transpose, .rootOverride = c.root};
    EXPECT_NEAR(Cents(StrongestHz(cloud.Render(settings, kSecond / 2)), c.hz), 0, 5.3) << c.hz;
  }
}

TEST(GrainEngine, HighGrainsDoNotAlias) {
  // Two octaves up, 15 kHz would become 60 kHz, beyond half the rate, so next to nothing may be
  // left.
  EXPECT_LT(Db(Peak(Cloud(Sine(15000, kSecond)).Render({.note = 84, .position = 0.3f}, kSecond))), -60);

  // Every frame of the table holds harmonics 1 and 20. At note 93 they fall on 1760 Hz and 35.2
  // kHz, and the upper one must vanish instead of folding back.
  Signal cycles;
  for (int frame = 0; frame < 256; ++frame) {
    for (int i = 0; i < kWaveFrameSize; ++i)
      cycles.push_back(std::sin(kTwoPi * i / kWaveFrameSize) + std::sin(20 * kTwoPi * i / kWaveFrameSize));
  }
  const Wavetable table(cycles);
  const TableSampleSource source = TableSampleSource::Of(table);
  Cloud cloud(Signal{});
  cloud.engine.SetSources({&source, 1});
  // The grain of 100 ms outlasts the 4096 frames, so no edge of it blurs the spectrum.
  const Signal out = cloud.Render({.density = 1, .sizeMs = 100, .window = GrainWindowType::Rect, .note = 93}, 4096);
  EXPECT_NEAR(Cents(StrongestHz(out), 1760), 0, 5.3);
  EXPECT_LT(InharmonicDb(out, StrongestHz(out)), -80);
}

TEST(GrainEngine, ACloudIsAsLoudAsItsSourceWithEveryWindow) {
  const Signal tone = Sine(1000, 4 * kSecond);
  for (int window = 0; window < 5; ++window) {
    Cloud cloud(tone);
    // 200 grains a second of 50 ms each overlap about ten deep, and the level must still stay
    // within 1 dB of the source.
    const GrainSettings settings{
        .density = 200, .sizeMs = 50, .window = GrainWindowFromChoice(window), .jitter = 1, .spread = 1};
    EXPECT_NEAR(Db(Rms(cloud.Render(settings, 10 * kSecond)) / Rms(tone)), 0, 1) << window;
  }
}

TEST(GrainEngine, MorphSharesGrainsBetweenNeighbouringSources) {
  Cloud cloud(std::vector<SampleBuffer>{{Signal(kSecond, 0)}, {Signal(kSecond, 1)}, {Signal(kSecond, 2)}});
  GrainSettings settings = Sparse();
  // Over three sources 0.625 lands at 1.25: a quarter of the grains go to source 2, the rest to
  // source 1 and none to source 0. Of 200 grains that makes about 50.
  settings.sourceMorph = 0.625f;
  const Signal out = cloud.Render(settings, 20 * kSecond);
  int counts[3] = {};
  // Each source is a constant equal to its index, so the rounded first sample names the source a
  // grain took.
  for (int start = 0; start < 20 * kSecond; start += kSparseInterval) ++counts[std::lround(out[start])];
  EXPECT_EQ(counts[0], 0);
  EXPECT_NEAR(counts[2], 50, 18);
}

TEST(GrainEngine, TheSoundDoesNotDependOnTheChunks) {
  // At 200 a second and half a second each, about 100 grains are asked for at once, which fills
  // the engine to its limit, as the count of dots at the end confirms.
  const GrainSettings wild{.density = 200,
                           .sizeMs = 500,
                           .spray = 1,
                           .jitter = 1,
                           .shimmer = 1,
                           .reverse = 0.5f,
                           .spread = 1,
                           .scanRate = 1};
  const std::vector<SampleBuffer> stereo{{Sine(200, 3 * kSecond), Sine(300, 3 * kSecond)}};
  Cloud whole(stereo), pieces(stereo);
  // Neither cloud is seeded, so both must draw the same random numbers by default, and in the same
  // order however the frames are split.
  EXPECT_LT(LargestDifference(whole.Render(wild, kSecond, 1000), pieces.Render(wild, kSecond, 7)), 1e-3);
  EXPECT_LT(LargestDifference(whole.right, pieces.right), 1e-3);

  GrainDots shown;
  whole.engine.Display().AddTo(shown);
  EXPECT_GE(shown.dots.size(), GrainEngine::kMaxGrains - 2);
}

TEST(GrainEngine, SurvivesTinySourcesAndSenselessSettings) {
  for (const int frames : {0, 3, 4, 9, 40}) {
    for (const float value : {NAN, INFINITY, -1e9f, 0.0f, 1.0f}) {
      // Filled by position, so a field added to or moved within GrainSettings shifts these values.
      // Just finite output is asked for, even from an empty source or from settings that are NaN.
      const GrainSettings settings{value, value, {},    value, value, value, value,      value, value,
                                   value, -1,    value, 1,     value, value, frames > 4, value, value};
      EXPECT_TRUE(AllFinite(Cloud(WhiteNoise(frames)).Render(settings, 2000)));
    }
  }
}

}  // namespace
}  // namespace kvnode
