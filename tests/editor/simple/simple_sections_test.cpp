#include "editor/simple/simple_sections.h"

#include <gtest/gtest.h>

#include <map>

#include "model/params/param_info.h"

namespace {

using editor::BuildSimpleSections;
using editor::SimpleSection;

/// A sound at its defaults with a few parameters set to plain values.
struct Sound {
  std::map<int, double> plain;
  std::vector<ModRoute> routes;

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
  return Sound().Set(327, 0).Set(1337, 1).Set(1338, 0).Set(1339, 0).Set(292, 0).Set(1345, 0).Set(1344, 0);
}

std::string Describe(const std::vector<SimpleSection>& sections) {
  std::string text;
  for (const SimpleSection& s : sections) {
    text += s.name + "[";
    for (int p : s.params) text += std::to_string(p) + " ";
    text += "] ";
  }
  return text;
}

const SimpleSection* Find(const std::vector<SimpleSection>& sections, std::string_view name) {
  for (const SimpleSection& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

TEST(SimpleSections, WhatTheSoundUsesMakesTheSections) {
  const struct {
    const char* what;
    Sound sound;
    const char* expected;
  } cases[] = {
      {"a plain sound", Plain(), "OSC 1[66 ] AMP[3 6 ] "},
      {"unison", Plain().Set(37, 2).Set(383, 0.9), "OSC 1[66 37 383 ] AMP[3 6 ] "},
      {"an LFO on the dry reverb", Plain().Route(ModSourceId::Lfo3, ModDestId::ReverbMix),
       "OSC 1[66 ] AMP[3 6 ] MOTION[164 ] MORE[13 ] "},
      {"an LFO on the reverb", Plain().Set(1345, 1).Set(13, 0.4).Route(ModSourceId::Lfo3, ModDestId::ReverbMix),
       "OSC 1[66 ] AMP[3 6 ] MOTION[164 ] REVERB[13 ] "},
      {"a macro", Plain().Route(ModSourceId::Macro2, ModDestId::Filter1Cutoff),
       "OSC 1[66 ] AMP[3 6 ] MORE[22 ] MACROS[47 ] "},
      {"the amp envelope", Plain().Route(ModSourceId::Env1, ModDestId::Filter1Cutoff),
       "OSC 1[66 ] AMP[3 6 4 5 ] MORE[22 ] "},
      {"a switched-off route", Plain().Route(ModSourceId::Macro2, ModDestId::Filter1Cutoff, 0.00005f),
       "OSC 1[66 ] AMP[3 6 ] "},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(c.sound.Sections()), c.expected) << c.what;
}

TEST(SimpleSections, AFedFilterShowsItsMixTypeAndChangedDetails) {
  const auto sections = Plain().Set(327, 1).Set(1009, 1).Set(23, 0.7).Sections();
  const SimpleSection* filter = Find(sections, "FILTER 1");
  ASSERT_TRUE(filter) << Describe(sections);
  EXPECT_EQ(filter->params, (std::vector<int>{1009, 24, 23}));
  EXPECT_FALSE(Find(Plain().Set(327, 1).Set(1009, 0).Sections(), "FILTER 1")) << "silent when its mix is 0";
  EXPECT_FALSE(Find(Plain().Set(1337, 0).Set(327, 1).Set(1009, 1).Sections(), "FILTER 1")) << "fed by nothing";
}

TEST(SimpleSections, TheKnobLimitCrowdsOutLaterSectionsButNeverTheMacros) {
  Sound sound = Plain().Route(ModSourceId::Macro1, ModDestId::Filter1Cutoff);
  const auto sections = sound.Sections(2);
  EXPECT_EQ(Describe(sections), "OSC 1[66 ] MACROS[46 ] ") << "AMP and MORE are left out, not shown empty";
  int total = 0;
  for (const auto& s : Plain().Set(37, 4).Set(383, 0.9).Set(386, 0.1).Set(389, 0.2).Sections(3))
    total += static_cast<int>(s.params.size());
  EXPECT_EQ(total, 3);
}

TEST(SimpleSections, LabelsAndGroups) {
  const struct {
    int param;
    const char* name;
    const char* label;
  } labels[] = {{13, "Fib Reverb", "Mix"},     {1450, "OSC2 Pitch 12", "\u00B112"}, {22, "Filter Cutoff", "Cutoff"},
                {77, "Env2 Attack", "Attack"}, {1072, "RAND1 Mode", "Mode"},        {3, "Attack", "Attack"},
                {9999, "Filter ", "Filter "}};
  for (const auto& c : labels) EXPECT_EQ(editor::SimpleKnobLabel(c.param, c.name), c.label) << c.name;
  const struct {
    const char* name;
    const char* group;
  } groups[] = {{"OSC2 Fine", "OSC2"}, {"O3 Uni Det", "OSC3"},    {"Samp Level", "SAMP"},     {"F2 Cutoff", "F2"},
                {"Filter Res", "F1"},  {"Rev Size", "FX:REVERB"}, {"Wah Mix", "FX:AUTO WAH"}, {"Attack", ""}};
  for (const auto& c : groups) EXPECT_EQ(editor::ParamGroupOf(c.name), c.group) << c.name;
  EXPECT_EQ(editor::ModDestToParam(ModDestId::Filter1Cutoff), 22);
  EXPECT_EQ(editor::ModDestToParam(ModDestId::Pitch), -1) << "not among the shown destinations";
  for (int d = 0; d < 800; ++d)
    if (const int p = editor::ModDestToParam(static_cast<ModDestId>(d)); p >= 0) {
      EXPECT_FALSE(GetParamInfo(static_cast<ParamId>(p)).IsRetired()) << d;
    }
  EXPECT_EQ(editor::SectionColour("FILTER 3"), ui::Argb(255, 150, 220, 255));
  EXPECT_EQ(editor::SectionColour("CHORUS"), ui::Argb(255, 200, 150, 255));
}

}  // namespace
