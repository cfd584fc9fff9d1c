/*
 * Checks the editor's output scope from its arithmetic up to its pixels. The first two tests feed
 * the level and spectrum functions directly. The others run a whole editor, where notes sent
 * through the host and the frames played after them must show in the header's scope, and silence
 * must let it rest.
 */
#include <gtest/gtest.h>

#include "editor/fxdisplays/output_scope.h"
#include "editor_rig.h"
#include "support/measure.h"

namespace {

using Scope = test::EditorRig;

TEST(ScopeLevels, RiseAtOnceFollowAndHold) {
  editor::ScopeLevels levels;
  levels.Update({0.5f, 0.25f}, {0.3f, 0.1f}, 0);
  EXPECT_FLOAT_EQ(levels.rms[0], 0.3f);
  levels.Update({}, {}, 0.3f);
  EXPECT_NEAR(levels.rms[0], 0.3f * std::exp(-1.0f), 1e-6);
  EXPECT_FLOAT_EQ(levels.peak[0], 0.5f) << "held for a second";
  levels.Update({}, {}, 0.8f);
  levels.Update({}, {}, 0.5f);
  // The 0.3 s and 0.8 s steps use up the one-second hold without any fall, so only the last 0.5 s
  // counts: 20 dB a second gives 10 dB, and 0.5 drops to about 0.158.
  EXPECT_NEAR(levels.peak[0], 0.5f * std::pow(10.0f, -0.5f), 1e-6) << "then 20 dB a second";
}

TEST(SpectrumSmoothing, KeepsAFlatSpectrumAndSpreadsALine) {
  std::array<float, 256> flat, line{}, out;
  flat.fill(0.5f);
  line[100] = 1;
  editor::SmoothSpectrumBins(flat, out);
  for (const float v : out) EXPECT_NEAR(v, 0.5f, 1e-6);
  editor::SmoothSpectrumBins(line, out);
  EXPECT_GT(out[100], out[102]);
  EXPECT_GT(out[102], 0);
  // Exactly zero, not merely small: the smoothing has a finite reach, under eight bins here.
  EXPECT_EQ(out[108], 0);
}

TEST_F(Scope, MovesWithTheOutputAndStopsOnceItHasFallen) {
  ui::Control* found = editor->Controls().header.scope;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Bounds(), ui::Rect(1122, 6, 1372, 58));
  EXPECT_EQ(editor->GetScene().Root().FindByTag(1), found);
  auto& scope = dynamic_cast<editor::OutputScope&>(*found);
  host.NoteOn(57);
  PlayFrames(20);
  EXPECT_TRUE(scope.Active());
  EXPECT_GT(scope.Levels().rms[0], 0.01);
  host.NoteOff(57);
  PlayFrames(150);
  EXPECT_FALSE(scope.Active());
}

TEST_F(Scope, DrawsItsTraceInTheScopesCyan) {
  host.NoteOn(57);
  PlayFrames(20);
  // With bounds of 1122, 6, 1372, 58 the scan below covers x 1245 to 1366 and y 32 to 54.
  const ui::Rect wave = editor->Controls().header.scope->Bounds();
  const ui::Image shot = user.Screenshot();
  // The right part, below the level bars: the trace, its glow and the fill.
  const int x0 = static_cast<int>(wave.left + 0.46f * wave.Width() + 8), x1 = static_cast<int>(wave.right - 5);
  int trace = 0, wrong = 0;
  for (int y = static_cast<int>(wave.top + 26); y < static_cast<int>(wave.bottom - 3); ++y)
    for (int x = x0; x < x1; ++x) {
      const ui::Color c = shot.At(x, y);
      trace += std::abs(c.r - 90) <= 14 && std::abs(c.g - 225) <= 14 && std::abs(c.b - 240) <= 14;
      // A blue glow or a white trace, of other colours than the scope's own.
      wrong += c.r > 110 && c.b > c.g + 25;
    }
  EXPECT_GT(trace, 10);
  EXPECT_EQ(wrong, 0);
  host.NoteOff(57);
}

}  // namespace

namespace {

TEST_F(Scope, TheHeadersDisplaysRestWhileTheHostPlaysSilence) {
  PlayFrames(30);  // the new window's first frames
  EXPECT_LE(RepaintsOver(30), 1) << "a second of silence";
}

}  // namespace
