#include "editor/simple/simple_sections.h"

#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "model/params/param_ids.h"
#include "model/params/param_info.h"
#include "model/routes/param_dests.h"

namespace editor {
namespace {

constexpr int kNone = -1;
constexpr double kChangedBy = 0.001;
constexpr float kActiveAmount = 0.0001f;

struct FxRow {
  const char* name;
  std::array<const char*, 3> prefixes;
  int onSwitch;
  int main;
};

constexpr FxRow kSimpleFxTable[] = {
    {"REVERB", {"Rev", "Fib Reverb", "Reverb"}, 1345, 13},
    {"DELAY", {"Delay", "Pi Delay", "Del "}, 1344, 14},
    {"CHORUS", {"Chorus", "Cho "}, 1343, 103},
    {"FLANGER", {"Flanger"}, 1346, 107},
    {"PHASER", {"Phaser", "Phs "}, 1347, 111},
    {"DISTORTION", {"Dist", "Tesla Dist"}, 1341, 245},
    {"BITCRUSH", {"Crush", "Bit Crush"}, 1348, 249},
    {"RING MOD", {"Ring"}, 1349, 251},
    {"COMPRESSOR", {"Comp"}, 1342, 17},
    {"GRANULAR FX", {"Gran ", "Gran"}, 1350, 234},
    {"TREMOLO", {"Tremolo", "Trem"}, 1410, 1398},
    {"AUTO WAH", {"Wah"}, 1352, 1135},
    {"EQ", {"EQ"}, 1340, kNone},
};

constexpr int kSlotCount = 32;
struct OscRow {
  int onSwitch, level;
  std::array<int, kSlotCount> slots;
};

constexpr OscRow kOscTable[] = {
    {1337, 66, {275, 1449, 276, 1066, 1423, 1426, 242, 755, 282,  859, 116, 117, 214, 760, 772, 763,
                773, 764,  774, 765,  114,  170,  115, 175, 1063, 59,  285, 37,  383, 386, 389, 211}},
    {1338, 61, {62,  1450, 63,  1067, 1424, 1427, 243, 756,   283,  860, 118, 119, 20,  761, 775, 766,
                776, 767,  777, 768,  171,  172,  176, kNone, 1064, 65,  286, 64,  384, 387, 390, 212}},
    {1339, 68, {69,  1451, 70,  1068, 1425, 1428, 244,   757,   284,  861, 120, 121, 21,  762, 778, 769,
                779, 770,  780, 771,  173,  174,  kNone, kNone, 1065, 72,  287, 71,  385, 388, 391, 213}},
};

struct FilterRow {
  int fromSampler;
  std::array<int, 3> fromOsc;
  int mix, type;
  std::array<int, 7> details;
};

constexpr FilterRow kFilterTable[] = {
    {823, {327, 328, 329}, 1009, 24, {22, 23, 238, 25, 178, 177, 311}},
    {824, {330, 331, 332}, 1010, 307, {304, 305, 306, 325, 324, 322, 323}},
    {825, {342, 343, 344}, 1011, 336, {333, 334, 335, 340, 339, 337, 338}},
};

struct LfoRow {
  ModSourceId source;
  int rate;
};
constexpr LfoRow kLfoTable[] = {
    {ModSourceId::Lfo1, 28},   {ModSourceId::Lfo2, 50},   {ModSourceId::Lfo3, 164},  {ModSourceId::Lfo4, 167},
    {ModSourceId::Lfo5, 1213}, {ModSourceId::Lfo6, 1227}, {ModSourceId::Lfo7, 1241}, {ModSourceId::Lfo8, 1255},
};

struct EnvRow {
  ModSourceId source;
  int number;
  std::array<int, 4> params;
};
constexpr EnvRow kEnvTable[] = {
    {ModSourceId::Env2, 2, {77, 79, 80, 81}},     {ModSourceId::Env3, 3, {84, 86, 87, 88}},
    {ModSourceId::Env4, 4, {517, 519, 520, 521}}, {ModSourceId::Env5, 5, {534, 536, 537, 538}},
    {ModSourceId::Env6, 6, {551, 553, 554, 555}},
};

struct RandomRow {
  ModSourceId source;
  int mode, rate;
};
constexpr RandomRow kRandomTable[] = {{ModSourceId::Random1, 1072, 1074},
                                      {ModSourceId::Random2, 1073, 1075},
                                      {ModSourceId::Random3, 1164, 1166},
                                      {ModSourceId::Random4, 1165, 1167}};

constexpr int kMacroParams[] = {46, 47, 48, 49};
constexpr int kSamplerOn = 292, kSamplerLevel = 293;
constexpr int kArpFeeds[] = {883, 896, 909, 822};
constexpr int kArpMode = 43;
constexpr int kArpParams[] = {44, 222, 221};
constexpr int kAmpAttack = 3, kAmpDecay = 4, kAmpSustain = 5, kAmpRelease = 6;

bool Exists(int param) { return IsParamId(param); }
const std::string& NameOf(int param) { return GetParamInfo(static_cast<ParamId>(param)).name; }

struct Candidate {
  int param;
  std::string group;
};

/// Reads the sound once for one build.
class SoundView {
 public:
  SoundView(const NormalizedValue& value, std::span<const ModRoute> routes) : value_(value) {
    for (const ModRoute& route : routes) {
      const bool hasSecond = route.depthSource != ModSourceId::Off;
      const bool moves =
          std::fabs(route.amount) > kActiveAmount || (hasSecond && std::fabs(route.depthAmount) > kActiveAmount);
      if (route.disabled || route.source == ModSourceId::Off || route.destination == ModDestId::Off || !moves) continue;
      used_.insert(route.source);
      if (hasSecond) used_.insert(route.depthSource);
      if (const int p = ModDestToParam(route.destination); p >= 0) candidates_.push_back({p, ParamGroupOf(NameOf(p))});
    }
  }

  double Plain(int param) const {
    if (!Exists(param)) return 0;
    return GetParamInfo(static_cast<ParamId>(param)).FromNormalized(value_(param));
  }
  bool On(int param) const { return Exists(param) && static_cast<int>(Plain(param)) != 0; }
  bool Changed(int param) const {
    if (!Exists(param)) return false;
    return std::fabs(value_(param) - GetParamInfo(static_cast<ParamId>(param)).DefaultNormalized()) > kChangedBy;
  }
  bool Used(ModSourceId source) const { return used_.contains(source); }
  const std::vector<Candidate>& Candidates() const { return candidates_; }

 private:
  const NormalizedValue& value_;
  std::set<ModSourceId> used_;
  std::vector<Candidate> candidates_;
};

/// The knobs of one build: each parameter once, and no more than the limit.
class KnobBudget {
 public:
  explicit KnobBudget(int limit) : limit_(limit) {}
  void Add(SimpleSection& section, int param) {
    if (count_ >= limit_ || !Exists(param) || !used_.insert(param).second) return;
    section.params.push_back(param);
    ++count_;
  }

 private:
  int limit_, count_ = 0;
  std::set<int> used_;
};

/// Builds one section at a time against the shared budget and the sound.
class Builder {
 public:
  Builder(const SoundView& sound, KnobBudget& budget) : sound_(sound), budget_(budget) {}

  void Add(SimpleSection& s, int p) { budget_.Add(s, p); }
  void AddIfChanged(SimpleSection& s, int p) {
    if (sound_.Changed(p)) Add(s, p);
  }
  void AddCandidates(SimpleSection& s, std::string_view group) {
    for (const Candidate& c : sound_.Candidates())
      if (c.group == group) Add(s, c.param);
  }

 private:
  const SoundView& sound_;
  KnobBudget& budget_;
};

void BuildOscillator(const SoundView& sound, Builder& b, int n, SimpleSection& s) {
  const OscRow& row = kOscTable[n - 1];
  const auto& t = row.slots;
  b.Add(s, row.level);
  b.AddCandidates(s, "OSC" + std::to_string(n));
  for (int slot : {0, 1, 2, 3}) b.AddIfChanged(s, t[slot]);
  if (sound.Plain(t[3]) > 0.001)
    for (int slot : {4, 5}) b.AddIfChanged(s, t[slot]);
  for (int slot : {6, 7, 8, 9}) b.AddIfChanged(s, t[slot]);
  for (int pair : {10, 12})
    if (sound.On(t[pair]) && (sound.Changed(t[pair]) || sound.Changed(t[pair + 1]))) b.Add(s, t[pair + 1]);
  for (int warp : {14, 16, 18})
    if (sound.On(t[warp])) b.Add(s, t[warp + 1]);
  for (int slot = 20; slot <= 27; ++slot)
    if (t[slot] != kNone) b.AddIfChanged(s, t[slot]);
  if (sound.Plain(t[27]) > 1.5)
    for (int slot : {28, 29, 30}) b.AddIfChanged(s, t[slot]);
  b.AddIfChanged(s, t[31]);
}

}  // namespace

int ModDestToParam(ModDestId destination) {
  static const std::vector<int> table = [] {
    constexpr std::pair<int, int> kShown[] = {{2, 5},   {11, 17}, {32, 49},   {54, 65},
                                              {69, 76}, {78, 82}, {696, 699}, {708, 788}};
    std::vector<int> byDest(789, -1);
    // A retired parameter keeps its destination for old sounds, but moves nothing: it is never the one shown.
    for (int p = kNumParams - 1; p >= 0; --p) {
      if (GetParamInfo(static_cast<ParamId>(p)).IsRetired()) continue;
      const int d = static_cast<int>(ModDestForParam(p));
      for (const auto& [low, high] : kShown)
        if (d >= low && d <= high) byDest[static_cast<size_t>(d)] = p;
    }
    return byDest;
  }();
  const auto d = static_cast<size_t>(destination);
  return d < table.size() ? table[d] : -1;
}

std::string ParamGroupOf(std::string_view name) {
  for (int n = 1; n <= 3; ++n) {
    const std::string digit = std::to_string(n);
    if (name.starts_with("OSC" + digit) || name.starts_with("O" + digit + " ") || name.starts_with("Osc" + digit))
      return "OSC" + digit;
  }
  if (name.starts_with("Samp")) return "SAMP";
  if (name.starts_with("F2 ") || name.starts_with("Filter2")) return "F2";
  if (name.starts_with("F3 ") || name.starts_with("Filter3")) return "F3";
  if (name.starts_with("Filter") || name.starts_with("F1 ")) return "F1";
  for (const FxRow& row : kSimpleFxTable)
    for (const char* prefix : row.prefixes)
      if (prefix && name.starts_with(prefix)) return std::string("FX:") + row.name;
  return {};
}

std::vector<SimpleSection> BuildSimpleSections(const NormalizedValue& value, std::span<const ModRoute> routes,
                                               int knobLimit) {
  if (!value) return {};
  const SoundView sound(value, routes);
  KnobBudget budget(knobLimit);
  Builder b(sound, budget);
  std::vector<SimpleSection> result;
  const auto push = [&result](SimpleSection& s) {
    if (!s.params.empty()) result.push_back(std::move(s));
  };

  SimpleSection macros{"MACROS", {}};
  const ModSourceId macroSources[] = {ModSourceId::Macro1, ModSourceId::Macro2, ModSourceId::Macro3,
                                      ModSourceId::Macro4};
  for (int i = 0; i < 4; ++i)
    if (sound.Used(macroSources[i])) b.Add(macros, kMacroParams[i]);

  bool oscActive[3];
  for (int n = 0; n < 3; ++n)
    oscActive[n] = sound.Plain(kOscTable[n].onSwitch) >= 0.5 && sound.Plain(kOscTable[n].level) > 0.001;
  const bool samplerActive = sound.Plain(kSamplerOn) >= 0.5 && sound.Plain(kSamplerLevel) > 0.001;

  for (int n = 1; n <= 3; ++n) {
    if (!oscActive[n - 1]) continue;
    SimpleSection s{"OSC " + std::to_string(n), {}};
    BuildOscillator(sound, b, n, s);
    push(s);
  }
  if (samplerActive) {
    SimpleSection s{"SAMPLER", {}};
    b.Add(s, kSamplerLevel);
    b.AddCandidates(s, "SAMP");
    push(s);
  }
  bool arpFed = false;
  for (int feed : kArpFeeds) arpFed = arpFed || sound.Plain(feed) > 0.5;
  if (arpFed && sound.Plain(kArpMode) > 0.5) {
    SimpleSection s{"ARP", {}};
    for (int p : kArpParams) b.Add(s, p);
    push(s);
  }
  for (int j = 1; j <= 3; ++j) {
    const FilterRow& row = kFilterTable[j - 1];
    bool fed = samplerActive && sound.Plain(row.fromSampler) >= 0.5;
    for (int n = 0; n < 3; ++n) fed = fed || (oscActive[n] && sound.Plain(row.fromOsc[n]) >= 0.5);
    if (!fed || sound.Plain(row.mix) <= 0.005) continue;
    SimpleSection s{"FILTER " + std::to_string(j), {}};
    b.Add(s, row.mix);
    b.Add(s, row.type);
    b.AddCandidates(s, "F" + std::to_string(j));
    for (int p : row.details) b.AddIfChanged(s, p);
    push(s);
  }
  {
    SimpleSection s{"AMP", {}};
    b.Add(s, kAmpAttack);
    b.Add(s, kAmpRelease);
    push(s);
  }
  {
    SimpleSection s{"MOTION", {}};
    for (const LfoRow& lfo : kLfoTable)
      if (sound.Used(lfo.source)) b.Add(s, lfo.rate);
    push(s);
  }
  for (size_t k = 0; k < std::size(kRandomTable); ++k) {
    if (!sound.Used(kRandomTable[k].source)) continue;
    SimpleSection s{"RANDOM " + std::to_string(k + 1), {}};
    b.Add(s, kRandomTable[k].mode);
    b.Add(s, kRandomTable[k].rate);
    push(s);
  }
  if (sound.Used(ModSourceId::XyPad1X) || sound.Used(ModSourceId::XyPad1Y)) {
    SimpleSection s{"XY 1", {}};
    b.Add(s, 346);
    b.Add(s, 347);
    push(s);
  }
  if (sound.Used(ModSourceId::XyPad2X) || sound.Used(ModSourceId::XyPad2Y)) {
    SimpleSection s{"XY 2", {}};
    b.Add(s, 1176);
    b.Add(s, 1177);
    push(s);
  }
  for (const EnvRow& env : kEnvTable) {
    if (!sound.Used(env.source)) continue;
    SimpleSection s{"ENV " + std::to_string(env.number), {}};
    for (int p : env.params) b.Add(s, p);
    push(s);
  }
  if (sound.Used(ModSourceId::Env1))
    for (SimpleSection& s : result)
      if (s.name == "AMP") {
        b.Add(s, kAmpDecay);
        b.Add(s, kAmpSustain);
      }

  std::vector<SimpleSection> effects;
  for (const FxRow& row : kSimpleFxTable) {
    if (sound.Plain(row.onSwitch) < 0.5) continue;
    if (row.main != kNone && sound.Plain(row.main) <= 0.005) continue;
    SimpleSection s{row.name, {}};
    if (row.main != kNone) b.Add(s, row.main);
    b.AddCandidates(s, std::string("FX:") + row.name);
    if (!s.params.empty()) effects.push_back(std::move(s));
  }
  SimpleSection more{"MORE", {}};
  for (const Candidate& c : sound.Candidates()) b.Add(more, c.param);
  push(more);
  for (SimpleSection& s : effects) result.push_back(std::move(s));
  push(macros);
  return result;
}

std::string SimpleKnobLabel(int param, std::string_view name) {
  struct Fixed {
    int first, last;
    const char* label;
  };
  static constexpr Fixed kFixed[] = {
      {13, 14, "Mix"},          {17, 17, "Mix"},         {103, 103, "Mix"},         {107, 107, "Mix"},
      {111, 111, "Mix"},        {234, 234, "Mix"},       {245, 245, "Mix"},         {249, 249, "Mix"},
      {251, 251, "Mix"},        {1009, 1011, "Mix"},     {1135, 1135, "Mix"},       {1398, 1398, "Mix"},
      {15, 15, "Drive"},        {28, 28, "LFO 1"},       {50, 50, "LFO 2"},         {164, 164, "LFO 3"},
      {167, 167, "LFO 4"},      {1213, 1213, "LFO 5"},   {1227, 1227, "LFO 6"},     {1241, 1241, "LFO 7"},
      {1255, 1255, "LFO 8"},    {37, 37, "Unison"},      {64, 64, "Unison"},        {71, 71, "Unison"},
      {62, 62, "Pitch"},        {69, 69, "Pitch"},       {275, 275, "Pitch"},       {114, 114, "FM 1>2"},
      {115, 115, "RM 1x2"},     {117, 117, "Shape"},     {119, 119, "Shape"},       {121, 121, "Shape"},
      {170, 170, "FM 1>3"},     {171, 171, "FM 2>1"},    {172, 172, "FM 2>3"},      {173, 173, "FM 3>1"},
      {174, 174, "FM 3>2"},     {175, 175, "RM 1x3"},    {176, 176, "RM 2x3"},      {211, 213, "WT Pos"},
      {282, 284, "Keytrack"},   {285, 287, "Rnd Phase"}, {383, 385, "Detune"},      {386, 388, "Uni Mix"},
      {389, 391, "Spread"},     {760, 762, "Morph"},     {763, 763, "Warp 1"},      {766, 766, "Warp 1"},
      {769, 769, "Warp 1"},     {764, 764, "Warp 2"},    {767, 767, "Warp 2"},      {770, 770, "Warp 2"},
      {765, 765, "Warp 3"},     {768, 768, "Warp 3"},    {771, 771, "Warp 3"},      {859, 861, "Vel Sens"},
      {1063, 1065, "Feedback"}, {1066, 1068, "Sub"},     {1423, 1425, "Sub Pitch"}, {1426, 1428, "Sub Fine"},
      {1449, 1451, "\u00B112"},
  };
  for (const Fixed& f : kFixed)
    if (param >= f.first && param <= f.last) return f.label;
  static constexpr const char* kPrefixes[] = {
      "OSC1 ",  "OSC2 ", "OSC3 ", "O1 ",   "O2 ",    "O3 ",     "Osc1 ",    "Osc2 ",   "Osc3 ",  "Filter ", "F1 ",
      "F2 ",    "F3 ",   "Env1 ", "Env2 ", "Env3 ",  "Env4 ",   "Env5 ",    "Env6 ",   "RAND1 ", "RAND2 ",  "RAND3 ",
      "RAND4 ", "Samp ", "Arp ",  "Rev ",  "Delay ", "Chorus ", "Flanger ", "Phaser ", "Dist ",  "Crush ",  "Ring ",
      "Comp ",  "Gran ", "LFO ",  "LFO1 ", "LFO2 ",  "LFO3 ",   "LFO4 ",    "LFO5 ",   "LFO6 ",  "LFO7 ",   "LFO8 "};
  for (std::string_view prefix : kPrefixes)
    if (name.size() > prefix.size() && name.starts_with(prefix)) return std::string(name.substr(prefix.size()));
  return std::string(name);
}

ui::Color SectionColour(std::string_view name) {
  if (name == "MACROS") return ui::Argb(255, 120, 200, 255);
  if (name.starts_with("OSC") || name == "SAMPLER") return ui::Argb(255, 120, 220, 255);
  if (name == "ARP") return ui::Argb(255, 120, 230, 170);
  if (name.starts_with("FILTER")) return ui::Argb(255, 150, 220, 255);
  if (name == "AMP" || name.starts_with("ENV")) return ui::Argb(255, 255, 200, 120);
  if (name == "MOTION" || name == "MORE" || name.starts_with("RANDOM") || name.starts_with("XY"))
    return ui::Argb(255, 220, 130, 240);
  return ui::Argb(255, 200, 150, 255);
}

}  // namespace editor
