/*
 * Checks that what is learned or chosen in one plug-in instance reaches the others, through idle
 * polling and the stored preferences.cfg. The tests change a controller mapping or a setting in
 * one rig, or write the file directly, and then look for the result in another rig or in the file.
 */
#include <gtest/gtest.h>

#include "plugin/plugin_rig.h"
#include "support/library_fixture.h"

namespace {

using namespace test;
using PreferenceSyncTest = LibraryFixture;

void Teach(PluginRig& rig, int controller, ParamId target) {
  // Arming makes the next controller message the mapping of the target, so the order of these
  // calls matters.
  rig.Player().Learn().Arm(target);
  rig.Controller(controller, 64);
  rig.Render(64);
}

// Instances take up each other's changes while idle, so the receiving rig has to be polled before
// it is checked.
void Poll(PluginRig& rig) {
  for (int tick = 0; tick < 30; ++tick) rig.Plug().OnIdle();
}

TEST_F(PreferenceSyncTest, WhatTwoInstancesLearnReachesEachOtherAndLaterOnes) {
  {
    PluginRig first, second;
    Teach(first, 20, kFilterCutoff);
    Teach(second, 21, kFilterRes);
    Poll(first);
    Poll(second);
    EXPECT_EQ(second.Player().Learn().ControllerOf(kFilterCutoff), 20);
    Teach(first, 22, kFilterDrive);  // No tick follows this one.
  }
  // Both earlier instances have ended, so the mappings must come from what they left behind,
  // controller 22 included.
  PluginRig later;
  EXPECT_EQ(later.Player().Learn().ControllerOf(kFilterCutoff), 20);
  EXPECT_EQ(later.Player().Learn().ControllerOf(kFilterRes), 21);
  EXPECT_EQ(later.Player().Learn().ControllerOf(kFilterDrive), 22);
}

TEST_F(PreferenceSyncTest, WhatAnotherProcessStoresIsTakenUp) {
  PluginRig rig;
  library.Write("preferences.cfg", "engineQuality=0\n");
  Poll(rig);
  EXPECT_EQ(rig.Plug().Audio().Conditions().engineQuality, 0);
}

}  // namespace

namespace {

TEST_F(PreferenceSyncTest, QualityAndHelpersChosenInOneInstanceAreStoredForAll) {
  PluginRig first, second;
  first.Plug().UserPreferences().SetEngineQuality(7);
  // A quality of 7 is beyond the range and becomes 2.
  EXPECT_EQ(first.Plug().Audio().Conditions().engineQuality, 2);
  first.Plug().UserPreferences().SetEngineQuality(0);
  EXPECT_EQ(first.Plug().Audio().Conditions().engineQuality, 0);
  EXPECT_NE(Contents("preferences.cfg").find("engineQuality=0"), std::string::npos);
  Poll(second);
  EXPECT_EQ(second.Plug().Audio().Conditions().engineQuality, 0);

  // The number of helpers is not fixed: 1 to 3 pass, but the file must name the same count that
  // was returned.
  const int started = first.Plug().UserPreferences().ToggleMultiCore();
  EXPECT_GE(started, 1);
  EXPECT_LE(started, 3);
  EXPECT_NE(Contents("preferences.cfg").find("multicoreWorkers=" + std::to_string(started)), std::string::npos);
  EXPECT_EQ(first.Plug().UserPreferences().ToggleMultiCore(), 0);
  EXPECT_NE(Contents("preferences.cfg").find("multicoreWorkers=0"), std::string::npos);
}

}  // namespace
