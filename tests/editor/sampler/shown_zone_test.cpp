// Where the sample view puts a zone's markers and whether it shows its loop, worked out by hand.

#include "editor/sampler/shown_zone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/sampler/zone.h"

namespace {

using editor::ShownZone;

/// A zone of 1000 frames that plays frames 200 to 600.
ShownZone Region() {
  ShownZone zone = ShownZone::Whole(1000);
  zone.regionStart = 200, zone.regionEnd = 600;
  return zone;
}

TEST(ShownZone, StartAndEndCountWithinThePartOfTheSampleTheZonePlays) {
  const ShownZone zone = Region();
  EXPECT_DOUBLE_EQ(zone.RangeFraction(0), 0.2);
  EXPECT_DOUBLE_EQ(zone.RangeFraction(0.5), 0.4);
  EXPECT_DOUBLE_EQ(zone.RangeFraction(1), 0.6);
  EXPECT_DOUBLE_EQ(zone.RangeValueAt(0.4), 0.5);
  EXPECT_DOUBLE_EQ(zone.RangeValueAt(0.9), 1) << "beyond the zone's end";
  // A start past the end is drawn swapped, and equal ones play one frame.
  EXPECT_EQ(zone.PlayedFrames(1, 0), (std::pair<double, double>{200, 600}));
  EXPECT_EQ(zone.PlayedFrames(0.5, 0.5), (std::pair<double, double>{400, 401}));

  kvnode::Zone file;
  file.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(1000), std::vector<float>());
  file.sampleStart = -5, file.sampleEnd = 5000;
  const ShownZone clamped = ShownZone::Of(file);
  EXPECT_EQ(clamped.regionStart, 0);
  EXPECT_EQ(clamped.regionEnd, 1000);
}

TEST(ShownZone, TheLoopShowsAsTheZonePlaysIt) {
  const std::pair<double, double> all{0, 1000};
  const auto withLoop = [](int mode, bool reverse = false) {
    ShownZone zone = ShownZone::Whole(1000);
    zone.loopMode = mode, zone.reverse = reverse;
    return zone;
  };
  const struct {
    ShownZone zone;
    int playMode;
    bool drum;
    int expected;
  } cases[] = {
      {withLoop(-1), 0, false, 0}, {withLoop(-1), 1, false, 1},      {withLoop(-1), 5, false, 2},
      {withLoop(-1), 3, false, 0}, {withLoop(-1), 4, false, 1},      {withLoop(-1), 2, false, 0},
      {withLoop(-1), 1, true, 0},  {withLoop(1), 0, false, 1},       {withLoop(0), 1, false, 0},
      {withLoop(3), 0, false, 2},  {withLoop(1, true), 1, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.zone.LoopMode(c.playMode, c.drum, all, 0.2, 0.8), c.expected)
        << c.zone.loopMode << " " << c.playMode << " " << c.drum;

  // A loop outside what plays is never heard, so it is not shown.
  const ShownZone zone = withLoop(-1);
  EXPECT_EQ(zone.LoopMode(1, false, {500, 1000}, 0.1, 0.4), 0);
  EXPECT_EQ(zone.LoopMode(1, false, {0, 300}, 0.5, 0.9), 0);
  EXPECT_EQ(zone.LoopMode(1, false, {0, 1000}, 0.5, 0.5005), 0) << "under two frames";
  // Streamed, only a forward loop shows.
  ShownZone streamed = withLoop(-1);
  streamed.streamed = true;
  EXPECT_EQ(streamed.LoopMode(1, false, all, 0.2, 0.8), 1);
  EXPECT_EQ(streamed.LoopMode(5, false, all, 0.2, 0.8), 0);
}

TEST(ShownZone, LoopMarkersStayInsideWhatPlaysUnlessTheZoneBringsItsOwn) {
  ShownZone zone = ShownZone::Whole(1000);
  EXPECT_DOUBLE_EQ(zone.LoopFraction(0.1, false, {200, 600}), 0.2);
  EXPECT_DOUBLE_EQ(zone.LoopFraction(0.5, true, {200, 600}), 0.5);
  zone.loopStart = 100, zone.loopEnd = 900;
  EXPECT_DOUBLE_EQ(zone.LoopFraction(0.5, false, {200, 600}), 0.1);
  EXPECT_DOUBLE_EQ(zone.LoopFraction(0.5, true, {200, 600}), 0.9);
  // What is shaded as the loop is only the part of it that plays.
  EXPECT_EQ(zone.LoopSpan(0, 1, {200, 600}), (std::pair<double, double>{0.2, 0.6}));
  EXPECT_EQ(zone.LoopSpan(0, 1, {0, 1000}), (std::pair<double, double>{0.1, 0.9}));
}

TEST(ShownZone, AQuietSampleIsLiftedToFillTheView) {
  EXPECT_FLOAT_EQ(editor::ViewGainForPeak(0.9f), 1);
  EXPECT_FLOAT_EQ(editor::ViewGainForPeak(0.09f), 10);
  EXPECT_FLOAT_EQ(editor::ViewGainForPeak(0.001f), 16);
  EXPECT_FLOAT_EQ(editor::ViewGainForPeak(0), 1) << "silence";
  EXPECT_FLOAT_EQ(editor::ViewGainForPeak(NAN), 1);
}

TEST(PickDisplayZone, TakesThePlayableZoneNearestToMiddleCAtAFirmTouch) {
  const auto zone = [](int low, int high, float velLow = 0, float velHigh = 1, bool release = false) {
    kvnode::Zone z;
    z.lowKey = low, z.highKey = high, z.velLow = velLow, z.velHigh = velHigh;
    if (release) z.trigger = kvnode::ZoneTrigger::Release;
    return z;
  };
  const std::vector<kvnode::Zone> zones = {zone(0, 40),           zone(50, 70, 0, 0.5f),
                                           zone(62, 70),          zone(55, 65, 0, 1, true),
                                           zone(58, 61, 0.5f, 1), zone(58, 61, 0.5f, 1)};
  // Where every zone that the articulation takes may also play.
  const auto pick = [&](const std::vector<bool>& playable) {
    return editor::PickDisplayZone(zones, playable, playable);
  };
  // Keys 58..61 at 0.5..1 score 0; the earlier of two equal ones wins.
  EXPECT_EQ(pick(std::vector<bool>(zones.size(), true)), 4);
  // Without them: 62..70 is 2 keys away, 50..70 at 0..0.5 is 24 x 0.25 = 6 away; a release zone never wins.
  EXPECT_EQ(pick({true, true, true, true, false, false}), 2);
  EXPECT_EQ(pick({true, true, false, true, false, false}), 1);
  // Only a release zone may play: the first that may play. None: 0, even for no zones at all.
  EXPECT_EQ(pick({false, false, false, true, false, false}), 3);
  EXPECT_EQ(pick(std::vector<bool>(zones.size(), false)), 0);
  EXPECT_EQ(editor::PickDisplayZone({}, {}, {}), 0);
  // Zones that the articulation takes but whose controllers hold them all back: the first of them, not 0.
  EXPECT_EQ(editor::PickDisplayZone(zones, {false, false, true, true, true, false}, std::vector<bool>(zones.size())),
            2);
  // A zone that the controllers let through beats a nearer one that they hold back.
  EXPECT_EQ(editor::PickDisplayZone(zones, {false, true, true, false, true, false}, {false, true, false, false}), 1);
}

}  // namespace
