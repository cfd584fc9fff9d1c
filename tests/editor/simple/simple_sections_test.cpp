/*
 * Checks how a sound's parameter values and modulation routes become the named sections of the
 * simple view, and how knobs get their labels, units and colours. A test starts from Plain(),
 * changes it through Set and Route, and Sections hands BuildSimpleSections a function that reads
 * values, the routes and a knob limit. Describe then flattens the result to one string, so that a
 * comparison covers section names, parameters and their order at once.
 */
#include "editor/simple/simple_sections.h"

#include <gtest/gtest.h>

#include <map>

#include "model/params/param_info.h"
#include "model/params/param_units.h"

namespace {

using editor::BuildSimpleSections;
using editor::SimpleSection;

/// A sound at its defaults with a few parameters set to plain values.
struct Sound {
  // Holds only what a test changed. A parameter absent here reads as its default, so an expected
  // section depends on the defaults in the parameter table too.
  std::map<int, double> plain;
  std::vector<ModRoute> routes;

  // Set and Route return the object itself, so calls chain; setting a parameter twice keeps the
  // later value, which lets a test override what Plain() set.
  Sound& Set(int param, double value) {
    plain[param] = value;
    return *this;
  }
  Sound& Route(ModSourceId source, ModDestId destination, float amount = 0.5f) {
    routes.push_back({.source = source, .destination = destination, .amount = amount});
    return *this;
  }
  std::vector<SimpleSection> Sections(int limit = editor::kSimpleKnobLimit) const {
    const auto value = [this](int p) {
      const ParamInfo& info = GetParamInfo(static_cast<ParamId>(p));
      const auto found = plain.find(p);
      return found == plain.end() ? info.DefaultNormalized() : info.ToNormalized(found->second);
    };
    return BuildSimpleSections(value, routes, limit);
  }
};

// Only the first oscillator sounds in a new sound, unfiltered and dry.
Sound Plain() {
  return Sound()
      .Set(kOsc1FiltBind, 0)
      .Set(kOsc1On, 1)
      .Set(kOsc2On, 0)
      .Set(kOsc3On, 0)
      .Set(kSamplerOn, 0)
      .Set(kFxReverbOn, 0)
      .Set(kFxDelayOn, 0);
}

/// Each section with the names of its parameters: "AMP[Attack, Release] ".
std::string Describe(const std::vector<SimpleSection>& sections) {
  std::string text;
  for (const SimpleSection& s : sections) {
    // The text of a section ends in a space, so an expected string does as well, and no sections
    // at all give an empty string.
    text += s.name + "[";
    for (size_t i = 0; i < s.params.size(); ++i)
      text += (i ? ", " : "") + GetParamInfo(static_cast<ParamId>(s.params[i])).name;
    text += "] ";
  }
  return text;
}

// Gives a pointer into the vector passed in, so the caller must keep that vector to read the
// section; a temporary serves only for asking whether the name is there.
const SimpleSection* Find(const std::vector<SimpleSection>& sections, std::string_view name) {
  for (const SimpleSection& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

TEST(SimpleSections, WhatTheSoundUsesMakesTheSections) {
  // Each row copies its Sound out of the chain, as Set and Route return a reference into a
  // temporary. The amount 0.00005 in the last row is not zero, yet it counts as no route: neither
  // the macro nor the cutoff appears.
  const struct {
    const char* what;
    Sound sound;
    const char* expected;
  } cases[] = {
      {"a plain sound", Plain(), "OSC 1[OSC1 Level] AMP[Attack, Release] "},
      {"unison", Plain().Set(kUnison, 2).Set(kO1UniDet, 0.9),
       "OSC 1[OSC1 Level, Unison, O1 Uni Det] AMP[Attack, Release] "},
      {"an LFO on the dry reverb", Plain().Route(ModSourceId::Lfo3, ModDestId::ReverbMix),
       "OSC 1[OSC1 Level] AMP[Attack, Release] MOTION[LFO3 Rate] MORE[Fib Reverb] "},
      {"an LFO on the reverb",
       Plain().Set(kFxReverbOn, 1).Set(kFibReverb, 0.4).Route(ModSourceId::Lfo3, ModDestId::ReverbMix),
       "OSC 1[OSC1 Level] AMP[Attack, Release] MOTION[LFO3 Rate] REVERB[Fib Reverb] "},
      {"a macro", Plain().Route(ModSourceId::Macro2, ModDestId::Filter1Cutoff),
       "OSC 1[OSC1 Level] AMP[Attack, Release] MORE[Filter Cutoff] MACROS[Space] "},
      {"the amp envelope", Plain().Route(ModSourceId::Env1, ModDestId::Filter1Cutoff),
       "OSC 1[OSC1 Level] AMP[Attack, Release, Decay, Sustain] MORE[Filter Cutoff] "},
      {"an XY pad", Plain().Route(ModSourceId::XyPad1X, ModDestId::Filter1Cutoff),
       "OSC 1[OSC1 Level] AMP[Attack, Release] XY 1[XY Pad X, XY Pad Y] MORE[Filter Cutoff] "},
      {"the second XY pad by its Y", Plain().Route(ModSourceId::XyPad2Y, ModDestId::Filter1Cutoff),
       "OSC 1[OSC1 Level] AMP[Attack, Release] XY 2[XY Pad 2 X, XY Pad 2 Y] MORE[Filter Cutoff] "},
      {"a switched-off route", Plain().Route(ModSourceId::Macro2, ModDestId::Filter1Cutoff, 0.00005f),
       "OSC 1[OSC1 Level] AMP[Attack, Release] "},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(c.sound.Sections()), c.expected) << c.what;
}

TEST(SimpleSections, AFedFilterShowsItsMixTypeAndChangedDetails) {
  const auto sections = Plain().Set(kOsc1FiltBind, 1).Set(kF1Mix, 1).Set(kFilterRes, 0.7).Sections();
  const SimpleSection* filter = Find(sections, "FILTER 1");
  ASSERT_TRUE(filter) << Describe(sections);
  // The list is exact: the cutoff was left at its default and has no knob here, while the
  // resonance was set to 0.7 and gets one after mix and type.
  EXPECT_EQ(filter->params, (std::vector<int>{kF1Mix, kFilterType, kFilterRes}));
  EXPECT_FALSE(Find(Plain().Set(kOsc1FiltBind, 1).Set(kF1Mix, 0).Sections(), "FILTER 1")) << "silent when its mix is 0";
  EXPECT_FALSE(Find(Plain().Set(kOsc1On, 0).Set(kOsc1FiltBind, 1).Set(kF1Mix, 1).Sections(), "FILTER 1"))
      << "fed by nothing";
}

TEST(SimpleSections, TheKnobLimitCrowdsOutLaterSectionsButNeverTheMacros) {
  Sound sound = Plain().Route(ModSourceId::Macro1, ModDestId::Filter1Cutoff);
  // With room for all there would be five knobs: one level, two for AMP, the cutoff and Energy.
  // With two, the macro keeps its place and only the level fits beside it.
  const auto sections = sound.Sections(2);
  EXPECT_EQ(Describe(sections), "OSC 1[OSC1 Level] MACROS[Energy] ") << "AMP and MORE are left out, not shown empty";
  // Level, unison and the three unison details set here compete for three places, with AMP behind
  // them; the sum must reach the limit exactly and not pass it.
  int total = 0;
  for (const auto& s : Plain().Set(kUnison, 4).Set(kO1UniDet, 0.9).Set(kO1UniBln, 0.1).Set(kO1UniSprd, 0.2).Sections(3))
    total += static_cast<int>(s.params.size());
  EXPECT_EQ(total, 3);
}

TEST(SimpleSections, LabelsUnitsAndColours) {
  const struct {
    int param;
    // The escape takes exactly four hex digits, so the 12 after 00B1 is ordinary text and the
    // label reads plus-minus 12.
    const char* label;
  } labels[] = {{kFibReverb, "Mix"},     {kOsc2Pitch12, "\u00B112"}, {kFilterCutoff, "Cutoff"},
                {kEnv2Attack, "Attack"}, {kRand1Mode, "Mode"},       {kAttack, "Attack"}};
  for (const auto& c : labels) {
    const std::string& name = GetParamInfo(static_cast<ParamId>(c.param)).name;
    EXPECT_EQ(editor::SimpleKnobLabel(c.param, name), c.label) << name;
  }
  EXPECT_EQ(editor::SimpleKnobLabel(kNumParams, "Filter "), "Filter ") << "nothing left after the unit's mark";
  const struct {
    ParamId param;
    ParamUnit unit;
  } units[] = {{kOsc2Fine, ParamUnit::Osc2},    {kO3UniDet, ParamUnit::Osc3},     {kSampLevel, ParamUnit::Sampler},
               {kF2Cutoff, ParamUnit::Filter2}, {kFilterRes, ParamUnit::Filter1}, {kRevSize, ParamUnit::Reverb},
               {kWahMix, ParamUnit::AutoWah},   {kAttack, ParamUnit::None}};
  for (const auto& c : units) EXPECT_EQ(UnitOfParam(c.param), c.unit) << GetParamInfo(c.param).name;
  EXPECT_EQ(UnitOfParam(-1), ParamUnit::None);
  EXPECT_EQ(editor::ModDestToParam(ModDestId::Filter1Cutoff), kFilterCutoff);
  EXPECT_EQ(editor::ModDestToParam(ModDestId::Pitch), -1) << "not among the shown destinations";
  // Casts each number from 0 to 799 to a destination; those that give a negative result have no
  // parameter and are passed over.
  for (int d = 0; d < 800; ++d)
    if (const int p = editor::ModDestToParam(static_cast<ModDestId>(d)); p >= 0) {
      EXPECT_FALSE(GetParamInfo(static_cast<ParamId>(p)).IsRetired()) << d;
    }
  EXPECT_EQ(editor::SectionColour(editor::SimpleSectionKind::Filter), ui::Argb(255, 150, 220, 255));
  EXPECT_EQ(editor::SectionColour(editor::SimpleSectionKind::Effect), ui::Argb(255, 200, 150, 255));
}

}  // namespace
