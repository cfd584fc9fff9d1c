/*
 * Turns a scale or a table of cents per note into note frequencies and offsets from equal
 * temperament. BuildScalaNoteTable has to run after the scale is filled in, since the frequency
 * functions read only the notes part of the state.
 */
#include "model/tuning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Tuning, AScaleRepeatsFromMiddleCOnlyWhileItIsChosen) {
  TuningState tuning;
  tuning.scaleDegreeCount = 2;
  tuning.scaleDegreeCents = {0, 701.955, 1200};
  tuning.notes.customTuningActive = true;
  BuildScalaNoteTable(tuning);

  const NoteTable hz = NoteFrequencyTable(tuning.notes, kKeySetCustom, 0, 32000);
  // The scale has two degrees per octave, so 61 is a fifth up, 59 an octave down and a fifth up,
  // and 56, four degrees down, two octaves lower.
  EXPECT_NEAR(hz[61], kMiddleCHz * 1.5, 1e-3);
  EXPECT_NEAR(hz[59], kMiddleCHz * 0.75, 1e-3);
  EXPECT_NEAR(hz[56], kMiddleCHz / 4, 1e-3);
  EXPECT_EQ(hz[127], 15680);
  EXPECT_NEAR(GetNoteFrequency(tuning.notes, 0, -1, 69, 48000), 220, 1e-9);

  tuning.notes.tuningBaseHz = 2 * kMiddleCHz;
  // Note 62 is one octave up the scale, 1200 cents, less the 200 of equal temperament, plus 1200
  // for the doubled base.
  EXPECT_NEAR(TuningOffsets(tuning.notes)[62], 1200 - 200 + 1200, 1e-3);
  EXPECT_EQ(TuningOffsets(tuning.notes)[127], 12000);
}

TEST(Tuning, ACustomTuningMovesANoteAtMostFourOctavesFromEqualTemperament) {
  TuningState tuning;
  tuning.notes.customTuningActive = true;
  for (int note = 0; note < kTunedNotes; ++note) tuning.notes.noteCents[note] = (note - 60) * 100;
  const struct {
    int note;
    double cents;   // Above middle C, as the tuning gives it.
    double played;  // Cents from equal temperament.
  } cases[] = {{72, 1200 + 5000, 4800}, {48, -1200 - 5000, -4800}, {64, 400 + 4799, 4799}, {61, NAN, 0}};
  for (const auto& c : cases) tuning.notes.noteCents[c.note] = c.cents;

  const NoteTable table = NoteFrequencyTable(tuning.notes, kKeySetCustom, 0, 192000);
  for (const auto& c : cases) {
    const double expected = 440 * std::exp2((c.note - 69) / 12.0 + c.played / 1200);
    EXPECT_NEAR(GetNoteFrequency(tuning.notes, kKeySetCustom, 0, c.note, 192000), expected, expected * 1e-9) << c.note;
    EXPECT_NEAR(table[c.note], expected, expected * 1e-6) << c.note;
  }
}

}  // namespace
