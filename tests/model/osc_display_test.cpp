/*
 * Checks that the displayed table position and phase include the modulation offsets.
 */
#include "model/osc_display.h"

#include <gtest/gtest.h>

#include "model/routes/param_dests.h"

TEST(OscDisplay, FollowsTheModulationWithinTheScanWindow) {
  ParamValues values;
  EngineReadouts readouts;
  values.Set(kOsc2WtPos, 0.5);
  values.Set(kO2WtStart, 0.8);
  values.Set(kO2WtEnd, 0.4);
  values.Set(kOsc2Phase, 90);
  readouts.destinations[Index(ModDestForParam(kOsc2WtPos))].offset = 0.25f;
  readouts.destinations[Index(ModDestId::Osc2Phase)].offset = -0.5f;

  const OscDisplay display = ReadOscDisplay(values, readouts, 1);
  // 0.5 + 0.25 = 0.75 of the way from 0.8 back to 0.4 is 0.5; the window may run backwards.
  EXPECT_NEAR(display.wtPosition, 0.5, 1e-6);
  // 90 degrees are 0.25, and 0.25 - 0.5 wraps round to 0.75.
  EXPECT_NEAR(display.phase, 0.75, 1e-6);
}
