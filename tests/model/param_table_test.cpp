/*
 * Holds the parameter table to its own rules and then tries the value store built on it. The first
 * tests read entries through GetParamInfo alone: sound ranges, a digest over the numbers that
 * saved projects depend on, known points of the range shapes, and what a host is told. The
 * ParamValues tests then write through Set and SetNormalized, where a value is brought into its
 * parameter's range before it is kept and a revision number tells whether anything changed. Each
 * test builds its own store, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "model/params/param_info.h"
#include "model/params/param_values.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(ParamTable, EveryParameterIsDefinedAndSound) {
  std::set<std::string> names;
  for (int index = 0; index < kNumParams; ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    SCOPED_TRACE(std::to_string(index) + " " + info.name);
    ASSERT_EQ(info.id, index);
    // Entries named "Reserved" may repeat because the comparison ends the expression before their
    // name reaches the set; a second use of another name makes insert report false.
    EXPECT_TRUE(info.name == "Reserved" || names.insert(info.name).second);
    EXPECT_LT(info.min, info.max);
    // A default has to survive Constrain untouched, so it must lie within the range and, for a
    // stepped parameter, on a step.
    EXPECT_EQ(info.Constrain(info.defaultValue), info.defaultValue);
    EXPECT_NEAR(info.FromNormalized(info.DefaultNormalized()), info.defaultValue, 1e-9);
    EXPECT_EQ(info.ToNormalized(info.min), 0);
    EXPECT_EQ(info.ToNormalized(info.max), 1);
  }
}

// Projects store values by index and automation by position in the range. If this fails, they no longer sound the same.
TEST(ParamTable, WhatSavedProjectsRelyOnIsUnchanged) {
  uint32_t digest = 0;
  const auto mix = [&digest](double number) {
    // Numbers count in thousandths, and a negative one wraps modulo 2^32, so -2 goes in as
    // 4294965296. Multiplying by 31 first makes the order matter: moving an entry changes the
    // digest even when no number does.
    digest = digest * 31 + static_cast<uint32_t>(std::llround(number * 1000));
  };
  for (int index = 0; index < kNumParams; ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    for (double number : {info.defaultValue, info.min, info.max}) mix(number);
    mix(static_cast<int>(info.shape));
    mix(info.IsStepped());
  }
  EXPECT_EQ(digest, 850419031u);
}

TEST(ParamTable, ShapesSpreadTheRange) {
  const struct {
    ParamId id;
    double normalized, value;
  } cases[] = {{kVolume, 0.733, 7.33},  // Not rounded to its step of 0.1.
               {kBinaural, 0.5, 10},   {kGlide, 0.5, 1250}, {kFilterCutoff, 1.0 / 3, 200},
               {kArpSpeed, 0.5, 1},    {kOctave, 0.25, -1}, {kWaveform, 70.0 / 2047, 70}};
  for (const auto& c : cases) {
    const ParamInfo& info = GetParamInfo(c.id);
    EXPECT_NEAR(info.FromNormalized(c.normalized), c.value, 1e-9) << info.name;
    EXPECT_NEAR(info.ToNormalized(c.value), c.normalized, 1e-9) << info.name;
  }
}

TEST(ParamTable, DescribesItselfToAHost) {
  EXPECT_EQ(GetParamInfo(kOsc1Semi).HostStepCount(), 96);
  EXPECT_EQ(GetParamInfo(kOsc1Semi).HostUnit(), "st");
  EXPECT_EQ(GetParamInfo(kAttack).HostStepCount(), 0);
  EXPECT_EQ(GetParamInfo(kAttack).HostUnit(), "");
  // A unit stands either in the display text or behind it, never in both: only the times and percentages whose text
  // carries the unit drop the label, other milliseconds keep it.
  EXPECT_EQ(GetParamInfo(kDelayOnsetAttack).HostUnit(), "");
  EXPECT_EQ(GetParamInfo(kLfo1FadeIn).HostUnit(), "ms");
  EXPECT_EQ(GetParamInfo(kDelayTimeR).HostUnit(), "");
  EXPECT_EQ(GetParamInfo(kGranSize).HostUnit(), "");
  EXPECT_EQ(GetParamInfo(kOsc1GrSize).HostUnit(), "ms");
  EXPECT_EQ(GetParamInfo(kF2EnvDec).HostUnit(), "ms");
  EXPECT_EQ(GetParamInfo(kEnv4Sustain).HostUnit(), "");
  EXPECT_EQ(GetParamInfo(kSustain).HostUnit(), "%");
  EXPECT_TRUE(GetParamInfo(kReservedExTestFreezeAnalog).IsRetired());
  EXPECT_FALSE(GetParamInfo(kKeySet).IsRetired());
}

TEST(ParamValues, StoresOnlyWhatTheRangeAllows) {
  const struct {
    ParamId id;
    // One store serves all the cases in turn, so the NaN for the volume has to come before the
    // case that sets it to 10. Results are compared exactly: 1.6 octaves round to 2, and -1e300 is
    // held at -2.
    double given, stored;
  } cases[] = {{kAttack, 0, 0.5},
               {kOctave, 1.6, 2},
               {kOctave, -1e300, -2},
               {kVolume, kNan, 7},
               {kVolume, HUGE_VAL, 10},
               {kReserved39, 1, 1},
               // The slowest LFO rate is the single-precision hundredth: normalized automation depends on it.
               {kLfoRate, 0.01, 0.01},
               {kLfo3Rate, 0, static_cast<double>(0.01f)},
               {kChorusRate, 0, 0.01},
               {kWaveform, 2047, 2047}};
  ParamValues values;
  for (const auto& c : cases) {
    values.Set(c.id, c.given);
    EXPECT_EQ(values.Get(c.id), c.stored) << c.id << " given " << c.given;
  }
  values.SetNormalized(kFilterCutoff, kNan);
  EXPECT_EQ(values.Get(kFilterCutoff), 20000);
}

TEST(ParamValues, RevisionFollowsChanges) {
  ParamValues values;
  EXPECT_EQ(values.Get(kSustain), 61.8);
  const uint32_t before = values.Revision();
  // Writing the value already held reports no change and leaves the revision alone, so a reader
  // comparing revisions is not woken for nothing.
  EXPECT_FALSE(values.Set(kSustain, 61.8));
  EXPECT_EQ(values.Revision(), before);
  EXPECT_TRUE(values.SetNormalized(kSustain, 0.5));
  EXPECT_NE(values.Revision(), before);
  values.ResetToDefaults();
  EXPECT_EQ(values.Get(kSustain), 61.8);
}

TEST(ParamTable, EveryUnitLabelNamesAUnit) {
  for (int p = 0; p < kNumParams; ++p) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(p));
    if (!info.label.empty()) {
      EXPECT_NE(info.Unit(), ValueUnit::None) << info.name << " \"" << info.label << '"';
    }
  }
  EXPECT_EQ(GetParamInfo(kSampPitch).Unit(), ValueUnit::Semitones);
}

}  // namespace
