#include "model/params/param_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/params/number_with_unit.h"
#include "model/params/param_info.h"
#include "model/params/param_values.h"

namespace {

class ParamTextTest : public testing::Test {
 protected:
  std::string Shown(ParamId id, double value) const { return ParamDisplayText(id, value, context); }
  std::optional<double> Typed(ParamId id, std::string_view text) const { return ParamValueFromText(id, text, context); }

  ParamValues values;
  ParamTextContext context{values};
};

TEST_F(ParamTextTest, ShowsValues) {
  const struct {
    ParamId id;
    double value;
    const char* text;
  } cases[] = {{kGlide, 0, "0.00 ms"},
               {kGlide, 9.99, "9.99 ms"},
               {kGlide, 10, "0.010 s"},
               {kGlide, 21.5, "0.022 s"},
               {kGlide, 999, "0.999 s"},
               {kGlide, 1000, "1.00 s"},
               {kGlide, 9999, "10.00 s"},
               {kGlide, 10000, "10.0 s"},
               {kGranSize, 5, "5.00 ms"},
               {kDelayTimeR, 314, "0.314 s"},
               {kOsc1GrSize, 120, "120"},
               {kVolume, 7, "+0.0 dB"},
               {kVolume, 0, "-inf dB"},
               {kVolume, 10, "+6.2 dB"},
               {kFilterCutoff, 999.7, "1000"},
               {kFilterRes, 0.5, "0.50"},
               {kF2KeyTrk, 0, "+0%"},
               {kF2KeyTrk, -1, "-100%"},
               {kRevMidGain, 0.5, "-4.0 dB"},
               {kEnv5Sustain, 0.7, "70.0 %"},
               {kGateAttack, 0.5, "0.50"},
               {kO1WtEnd, 1, "1.0000"},
               {kShimmerPitch, 12, "12.0"},
               {kBusHp, 2.5, "3"},
               {kOsc1Semi, -7, "-7"},
               {kOsc1KeyLo, 61, "C#4"},
               {kEnv2Sync, 22, "×8 BarD"},
               {kReserved39, 1, "1"},
               {kArpOn, 1, "on"},
               // A value a hair below zero, as a knob's position gives it back, reads as zero.
               {kMicClose, -1e-9, "0.0"},
               {kVolume, 7 - 1e-9, "+0.0 dB"},
               {kF2KeyTrk, -0.001, "+0%"},
               {kRevMidGain, 1 - 1e-9, "+0.0 dB"}};
  for (const auto& c : cases) EXPECT_EQ(Shown(c.id, c.value), c.text) << GetParamInfo(c.id).name;
}

TEST_F(ParamTextTest, DisplaysFollowTheirSwitches) {
  values.Set(kSolfeggioLock, 5);
  values.Set(kPhiQLadder, 1);
  values.Set(kMacro2Bipolar, 1);
  EXPECT_EQ(Shown(kFilterCutoff, 1000), "1056");
  EXPECT_EQ(Shown(kF2Cutoff, 1000), "1000");
  EXPECT_EQ(Shown(kFilterRes, 0.45), "Q 1.618");
  // Halfway between two rungs shows the lower one.
  EXPECT_EQ(Shown(kFilterRes, (0.2983 + 0.4331) / 2), "Q 1.000");
  EXPECT_EQ(Shown(kFilterRes, (0.4331 + 0.5537) / 2), "Q 1.618");
  values.Set(kPhiQLadder, 2);
  EXPECT_EQ(Shown(kFilterRes, (0.7247 + 0.8645) / 2), "Q 5.000");
  values.Set(kPhiQLadder, 1);
  EXPECT_EQ(Shown(kSpace, 0.25), "-0.50");
  EXPECT_EQ(Shown(kEnergy, 0.25), "0.25");
  EXPECT_EQ(Typed(kSpace, "-0.50"), 0.25);
  EXPECT_EQ(Typed(kFilterRes, "Q 1.618"), std::nullopt);
}

TEST_F(ParamTextTest, WavesAreNamedByTheLibraryFirst) {
  context.waveName = [](int index) { return index == 2 || index == 100 ? "Mine " + std::to_string(index) : ""; };
  EXPECT_EQ(Shown(kOsc2Wave, 2), "Mine 2");
  EXPECT_EQ(Shown(kOsc2Wave, 70), "Genesis");
  EXPECT_EQ(Shown(kOsc2Wave, 2047), "Slot 2047");
  EXPECT_EQ(Typed(kOsc2Wave, "mine 100"), 100);
  EXPECT_EQ(Typed(kOsc2Wave, "Saw"), 2);
}

TEST(NumberWithUnit, ReadsNumbersAsTyped) {
  constexpr double kRefused = -999;
  const struct {
    const char* text;
    double value;
    UnitKind kind;
  } cases[] = {{" 250 MS ", 0.25, UnitKind::Seconds},
               {"1,5 khz", 1500, UnitKind::Hertz},
               {"2 Sec", 2, UnitKind::Seconds},
               {"3sn", 3, UnitKind::Seconds},
               {"+1e3 hz", 1000, UnitKind::Hertz},
               {"-.5e-1 dB", -0.05, UnitKind::Decibels},
               {"-inf db", -HUGE_VAL, UnitKind::Decibels},
               {"inf", HUGE_VAL, UnitKind::None},
               {"61.8 %", 61.8, UnitKind::Percent},
               // Reading stops at the comma, and ",000.5" is no unit.
               {"1,000.5", kRefused, UnitKind::None},
               {"12 volts", kRefused, UnitKind::None},
               // 5 and the unit "e": an exponent needs a digit.
               {"5e", kRefused, UnitKind::None},
               {"5e+", kRefused, UnitKind::None},
               {"-", kRefused, UnitKind::None},
               {".", kRefused, UnitKind::None},
               {"nan", kRefused, UnitKind::None},
               {"1e999", kRefused, UnitKind::None},
               {"infinity", kRefused, UnitKind::None},
               {"   ", kRefused, UnitKind::None},
               // Past 64 digits the rest is taken for a unit.
               {"1000000000000000000000000000000000000000000000000000000000000000000", kRefused, UnitKind::None}};
  for (const auto& c : cases) {
    const std::optional<NumberWithUnit> read = ParseNumberWithUnit(c.text);
    EXPECT_EQ(read ? read->value : kRefused, c.value) << c.text;
    if (read) {
      EXPECT_EQ(read->kind, c.kind) << c.text;
    }
  }
}

TEST_F(ParamTextTest, ReadsTypedValues) {
  const struct {
    ParamId id;
    const char* text;
    double value, tolerance;
  } cases[] = {// A time reads a bare number as milliseconds, and "s" or "ms" by the seconds that it shows.
               {kAttack, "500", 500, 0},
               {kAttack, "1e3", 1000, 0},
               {kAttack, "500 ms", 500, 0.5},
               {kAttack, " 250 MS ", 250, 0.5},
               {kAttack, "1,5 sec", 1500, 5},
               {kAttack, "99 s", 30000, 0},
               {kAttack, "inf", 30000, 0},
               {kGlide, "2 s", 2000, 5},
               {kVolume, "-6 dB", 4.956, 0.002},
               {kVolume, "-inf dB", 0, 0},
               {kVolume, "3", 3, 0},
               {kRevMidGain, "-4 dB", 0.5, 0},
               {kF3KeyTrk, "-50%", -0.5, 1e-6},
               {kEnv4Mix, "61.8", 0.618, 1e-9},
               {kEnv4Mix, "61.8 %", 0.618, 1e-6},
               {kEnv6Sustain, "50", 0.5, 1e-9},
               {kFilterCutoff, "2000", 2000, 0},
               {kSustain, "40", 40, 0},
               {kOsc1Fine, "+12", 12, 0},
               {kOsc1Fine, "-1,5", -1.5, 1e-9},
               {kReservedExTestRngSeed, "300", 300, 0},
               // A number with the parameter's label, which hosts show beside the value, is the number.
               {kSustain, "40 %", 40, 0},
               {kSustain, "40%", 40, 0},
               {kOsc1Fine, "+12 CT", 12, 0},
               {kF1EnvAtk, "500 ms", 500, 0},
               {kTremoloMix, "40 %", 40, 0},
               {kRotaryLoLevel, "-6 dB", -6, 0},
               {kLfoRate, "2 Hz", 2, 0},
               {kOsc1Semi, "6 st", 6, 0},
               {kOctave, "-2 oct", -2, 0},
               // A whole number takes any plain number, rounded to a whole one and kept within its range.
               {kMaxVoices, "40", 32, 0},
               {kMaxVoices, "5.2", 5, 0},
               {kOsc1Semi, "+7", 7, 0},
               {kOsc1Semi, "6.6 st", 7, 0},
               {kOctave, "-9", -2, 0},
               // Switches, whole numbers and choices take the texts they show, in any letter case.
               {kOsc1Semi, "-7", -7, 0},
               {kOsc1KeyLo, " c#4 ", 61, 0},
               {kFilterModel, " ladder ", 1, 0},
               {kPhaserStages, "4", 1, 0},
               {kEnv2Sync, "×8 bard", 22, 0},
               {kArpOn, "OFF", 0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Typed(c.id, c.text).value_or(-999), c.value, c.tolerance) << c.text;
}

TEST_F(ParamTextTest, RefusesTextWithoutMeaning) {
  const struct {
    ParamId id;
    const char* text;
  } cases[] = {{kVolume, ""},
               {kVolume, " \t"},
               {kVolume, "loud"},
               {kVolume, "nan"},
               // A unit that the display does not show.
               {kGlide, "2 kHz"},
               {kGlide, "-3 dB"},
               {kVolume, "50 %"},
               {kFilterCutoff, "2 kHz"},
               {kSustain, "40 dB"},
               {kF1EnvAtk, "1.5 s"},
               {kLfoRate, "2 kHz"},
               {kOsc1Fine, "12 st"},
               {kOsc1Semi, "6 ct"},
               // A number that runs on into something else.
               {kGlide, "12 volts"},
               {kGlide, "5e"},
               {kGlide, "1,000.5"},
               {kOsc1Fine, "+12 ct ct"},
               // Choices and switches take nothing but what they show; a whole number nothing but a number.
               {kFilterModel, "3"},
               {kFilterModel, "ladders"},
               {kArpOn, "1"},
               {kPhaserStages, "5"},
               {kOsc1KeyLo, "61"},
               {kMaxVoices, "5 voices"},
               {kFilterRes, "Q 1.618"}};
  for (const auto& c : cases) EXPECT_EQ(Typed(c.id, c.text), std::nullopt) << GetParamInfo(c.id).name << ": " << c.text;
}

// Hosts do this when a value's text is opened for editing and confirmed unchanged.
TEST_F(ParamTextTest, EveryDisplayReadsBackAsItself) {
  for (int index = 0; index < kNumParams; ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    for (double normalized : {0.0, 0.13, 0.5, 0.77, 1.0}) {
      const std::string text = Shown(info.id, info.FromNormalized(normalized));
      const std::optional<double> value = Typed(info.id, text);
      ASSERT_TRUE(value) << info.name << ": " << text;
      EXPECT_EQ(Shown(info.id, *value), text) << info.name;
      // And so does the display with the label behind it, as a host shows the two together.
      if (info.label.empty() || !info.ValueText(*value).empty()) continue;
      const std::optional<double> labelled = Typed(info.id, text + " " + info.label);
      ASSERT_TRUE(labelled) << info.name << ": " << text << " " << info.label;
      EXPECT_EQ(Shown(info.id, *labelled), text) << info.name;
    }
  }
}

}  // namespace
