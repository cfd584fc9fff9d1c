/*
 * Fills the parameter table's rows for the equalizer, the filter effect, the auto wah and the
 * stereo tool. DefineToneParams passes one builder through five helpers, and that builder is all
 * they share. Four helpers add rows straight to the table. The equalizer bands go through a Member
 * instead, which puts the band's tag into each row's name.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

void DefineEqualizerBands(TableBuilder& table) {
  // The position is the band number and the length sets how many bands the loop defines, here 0 to
  // 7.
  const struct {
    const char* type;
    double frequencyHz;
  } defaults[] = {{"HP", 30},     {"LowSh", 120}, {"Peak", 500}, {"Peak", 2000},
                  {"Peak", 5000}, {"HiSh", 8000}, {"LP", 16000}, {"Peak", 10000}};
  for (int index = 0; index < std::ssize(defaults); ++index) {
    // The tag counts from 0, unlike the tags of Members(count), so the names run from "EQ B0 On"
    // to "EQ B7 On".
    const Member band(table, index, std::to_string(index));
    // Band 3's ids lie three strides past band 0's. This holds only while ParamId lists each
    // band's ids in the same order and at the same spacing.
    const int offset = index * (kEqB1On - kEqB0On);
    band.Add(kEqB0On + offset, "EQ B# On", Switch(kOff));
    // The default is named by its text, so each type in the defaults must be spelled as in this
    // list. Band 0's "HP" is position 4.
    band.Add(kEqB0Type + offset, "EQ B# Type",
             Choice({"Peak", "LowSh", "HiSh", "LP", "HP", "Notch", "BP", "Tilt"}, defaults[index].type));
    band.Add(kEqB0Ms + offset, "EQ B# MS", Choice({"Stereo", "Mid", "Side"}));
    band.Add(kEqB0Freq + offset, "EQ B# Freq", Frequency(defaults[index].frequencyHz, 20, 20000));
    band.Add(kEqB0Gain + offset, "EQ B# Gain", Decibels(0, -24, 24));
    band.Add(kEqB0Q + offset, "EQ B# Q", Real(1, 0.1, 16, 0.01, "", ParamShape::Exponential));
    band.Add(kEqB0Slope + offset, "EQ B# Slope", Choice({"12dB", "24dB", "48dB", "96dB"}));
  }
}

void DefineEqualizer(TableBuilder& table) {
  table.Add(kEqAutoGain, "EQ AutoGain", Choice(OffOn()));
  table.Add(kEqTilt, "EQ Tilt", Decibels(0, -12, 12));
  table.Add(kEqPivot, "EQ Pivot", Frequency(1000, 200, 5000));
  table.Add(kEqPhase, "EQ Phase", Choice({"Min", "Linear"}));
}

void DefineFilterEffect(TableBuilder& table) {
  table.Add(kFilterFxMix, "Filter FX Mix", Percent(0));
  table.Add(kFilterFxType, "Filter FX Type", Choice({"Low Pass", "High Pass", "Band Pass", "Notch"}));
  table.Add(kFilterFxCutoff, "Filter FX Cutoff", Real(1000, 20, 20000, 1, "Hz", ParamShape::Power3));
  table.Add(kFilterFxResonance, "Filter FX Resonance", Percent(20));
  table.Add(kFilterFxDrive, "Filter FX Drive", Decibels(0, 0, 24));
}

void DefineAutoWah(TableBuilder& table) {
  table.Add(kWahMix, "Wah Mix", Percent(0));
  table.Add(kWahSensitivity, "Wah Sensitivity", Percent(50));
  table.Add(kWahFrequency, "Wah Frequency", Real(300, 50, 4000, 1, "Hz"));
  table.Add(kWahResonance, "Wah Resonance", Percent(50));
  table.Add(kWahAttack, "Wah Attack", Real(5, 0.5, 100, 0.1, "ms"));
  table.Add(kWahRelease, "Wah Release", Real(120, 5, 1000, 1, "ms"));
  // Named because Band Pass is at position 1, and a choice otherwise starts at position 0.
  table.Add(kWahType, "Wah Type", Choice({"Low Pass", "Band Pass", "High Pass"}, "Band Pass"));
  table.Add(kWahDirection, "Wah Direction", Choice({"Up", "Down"}));
  table.Add(kWahSacred, "Wah Sacred", Choice({"Free", "Phi", "Fibonacci", "Tesla 369"}));
}

void DefineStereoTool(TableBuilder& table) {
  table.Add(kStToolMix, "StTool Mix", Amount(0));
  table.Add(kStToolWidth, "StTool Width", Real(1, 0, 2, 0.01));
  table.Add(kStToolMid, "StTool Mid", Real(1, 0, 2, 0.01));
  table.Add(kStToolBassMono, "StTool BassMono", Real(0, 0, 500, 1, "Hz"));
  table.Add(kStToolBalance, "StTool Balance", SignedAmount(0));
}

}  // namespace

void DefineToneParams(TableBuilder& table) {
  DefineEqualizerBands(table);
  DefineEqualizer(table);
  DefineFilterEffect(table);
  DefineAutoWah(table);
  DefineStereoTool(table);
}

}  // namespace param_table
