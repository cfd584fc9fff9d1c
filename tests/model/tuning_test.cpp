#include "model/tuning.h"

#include <gtest/gtest.h>

namespace {

TEST(Tuning, AScaleRepeatsFromMiddleCOnlyWhileItIsChosen) {
  TuningState tuning;
  tuning.scaleDegreeCount = 2;
  tuning.scaleDegreeCents = {0, 701.955, 1200};
  tuning.notes.customTuningActive = true;
  BuildScalaNoteTable(tuning);

  const NoteTable hz = NoteFrequencyTable(tuning.notes, kKeySetCustom, 0, 32000);
  EXPECT_NEAR(hz[61], kMiddleCHz * 1.5, 1e-3);
  EXPECT_NEAR(hz[59], kMiddleCHz * 0.75, 1e-3);
  EXPECT_NEAR(hz[56], kMiddleCHz / 4, 1e-3);
  EXPECT_EQ(hz[127], 15680);
  EXPECT_NEAR(GetNoteFrequency(tuning.notes, 0, -1, 69, 48000), 220, 1e-9);

  tuning.notes.tuningBaseHz = 2 * kMiddleCHz;
  EXPECT_NEAR(TuningOffsets(tuning.notes)[62], 1200 - 200 + 1200, 1e-3);
  EXPECT_EQ(TuningOffsets(tuning.notes)[127], 12000);
}

}  // namespace
