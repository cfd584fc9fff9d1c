/*
 * Turns a sound's parameter values and modulation routes into an ordered list of titled knob
 * groups, with their labels and colours. SoundView scans the routes once, noting the sources in
 * use and the parameters they reach, and answers questions about values. Builder fills one
 * SimpleSection at a time through a shared KnobBudget, which refuses duplicates and whatever
 * exceeds the limit. Whoever adds first therefore wins: build order is priority, and it differs
 * from display order in places. The constant tables tell which parameters belong to which section.
 */
#include "editor/simple/simple_sections.h"

#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "model/params/param_families.h"
#include "model/params/param_ids.h"
#include "model/params/param_info.h"
#include "model/params/param_units.h"
#include "model/routes/param_dests.h"

namespace editor {
namespace {

constexpr int kNone = -1;
// Measured on the normalised 0..1 scale: a knob counts as moved once it is more than a thousandth
// of its travel from its default.
constexpr double kChangedBy = 0.001;
constexpr float kActiveAmount = 0.0001f;

struct FxRow {
  const char* name;
  ParamUnit unit;
  ParamId onSwitch;
  int main;
};

// Row order is the order in which effects claim knobs and appear. EQ has no main parameter, so its
// section appears only when a route reaches one of its parameters; otherwise it stays empty and is
// dropped.
constexpr FxRow kSimpleFxTable[] = {
    {"REVERB", ParamUnit::Reverb, kFxReverbOn, kFibReverb},
    {"DELAY", ParamUnit::Delay, kFxDelayOn, kPiDelay},
    {"CHORUS", ParamUnit::Chorus, kFxChorusOn, kChorusMix},
    {"FLANGER", ParamUnit::Flanger, kFxFlangerOn, kFlangerMix},
    {"PHASER", ParamUnit::Phaser, kFxPhaserOn, kPhaserMix},
    {"DISTORTION", ParamUnit::Distortion, kFxDistortionOn, kDistMix},
    {"BITCRUSH", ParamUnit::Bitcrusher, kFxBitcrusherOn, kCrushMix},
    {"RING MOD", ParamUnit::RingMod, kFxRingModOn, kRingMix},
    {"COMPRESSOR", ParamUnit::Compressor, kFxCompressorOn, kSacredComp},
    {"GRANULAR FX", ParamUnit::GranularFx, kFxGranularOn, kGranMix},
    {"TREMOLO", ParamUnit::Tremolo, kFxTremoloOn, kTremoloMix},
    {"AUTO WAH", ParamUnit::AutoWah, kFxAutoWahOn, kWahMix},
    {"EQ", ParamUnit::Eq, kFxEqOn, kNone},
};

/// What one oscillator does to the others, which the per-oscillator tables cannot name.
struct CrossModRow {
  std::array<int, 2> fm, ring;
};
// Indexed by the oscillator that acts, from 0. Ring modulation is mutual, so each pair stands
// once, under its lower number: 1x2 and 1x3 in the first row, 2x3 in the second, none in the
// third.
constexpr CrossModRow kCrossMods[] = {
    {{kFmDepth, kFm1To3}, {kRingMod, kRm1x3}},
    {{kFm2To1, kFm2To3}, {kRm2x3, kNone}},
    {{kFm3To1, kFm3To2}, {kNone, kNone}},
};

struct FilterRow {
  int fromSampler;
  std::array<int, 3> fromOsc;
  int mix, type;
  std::array<int, 7> details;
};

constexpr FilterRow kFilterTable[] = {
    {kSampToF1,
     {kOsc1FiltBind, kOsc2FiltBind, kOsc3FiltBind},
     kF1Mix,
     kFilterType,
     {kFilterCutoff, kFilterRes, kFilterDrive, kFilterEnvAmt, kFilterKeytrack, kFilterModel, kFilterSlope}},
    {kSampToF2,
     {kOsc1F2Bind, kOsc2F2Bind, kOsc3F2Bind},
     kF2Mix,
     kF2Type,
     {kF2Cutoff, kF2Res, kF2Drive, kF2EnvAmt, kF2KeyTrk, kF2Model, kF2Slope}},
    {kSampToF3,
     {kOsc1F3Bind, kOsc2F3Bind, kOsc3F3Bind},
     kF3Mix,
     kF3Type,
     {kF3Cutoff, kF3Res, kF3Drive, kF3EnvAmt, kF3KeyTrk, kF3Model, kF3Slope}},
};

struct LfoRow {
  ModSourceId source;
  int rate;
};
constexpr LfoRow kLfoTable[] = {
    {ModSourceId::Lfo1, kLfoRate},  {ModSourceId::Lfo2, kLfo2Rate}, {ModSourceId::Lfo3, kLfo3Rate},
    {ModSourceId::Lfo4, kLfo4Rate}, {ModSourceId::Lfo5, kLfo5Rate}, {ModSourceId::Lfo6, kLfo6Rate},
    {ModSourceId::Lfo7, kLfo7Rate}, {ModSourceId::Lfo8, kLfo8Rate},
};

struct EnvRow {
  ModSourceId source;
  int number;
  std::array<int, 4> params;
};
// Starts at the second envelope, since the knobs of Env1 belong to the AMP section.
constexpr EnvRow kEnvTable[] = {
    {ModSourceId::Env2, 2, {kEnv2Attack, kEnv2Decay, kEnv2Sustain, kEnv2Release}},
    {ModSourceId::Env3, 3, {kEnv3Attack, kEnv3Decay, kEnv3Sustain, kEnv3Release}},
    {ModSourceId::Env4, 4, {kEnv4Attack, kEnv4Decay, kEnv4Sustain, kEnv4Release}},
    {ModSourceId::Env5, 5, {kEnv5Attack, kEnv5Decay, kEnv5Sustain, kEnv5Release}},
    {ModSourceId::Env6, 6, {kEnv6Attack, kEnv6Decay, kEnv6Sustain, kEnv6Release}},
};

struct RandomRow {
  ModSourceId source;
  int mode, rate;
};
// Position gives the number: entry 0 becomes "RANDOM 1" with unit 0, so the entries must stay in
// order.
constexpr RandomRow kRandomTable[] = {{ModSourceId::Random1, kRand1Mode, kRand1Rate},
                                      {ModSourceId::Random2, kRand2Mode, kRand2Rate},
                                      {ModSourceId::Random3, kRand3Mode, kRand3Rate},
                                      {ModSourceId::Random4, kRand4Mode, kRand4Rate}};

constexpr ParamId kMacroParams[] = {kEnergy, kSpace, kSweep, kMove};
constexpr ParamId kArpFeeds[] = {kOsc1ToArp, kOsc2ToArp, kOsc3ToArp, kSampToArp};
constexpr ParamId kArpParams[] = {kArpRate, kArpGate, kArpSwing};

bool Exists(int param) { return IsParamId(param); }

/// A routed parameter joins the section of its unit. For every parameter that can be modulated that is the group its
/// display name's prefix tells ("OSC1", "F2 ", "Rev" and so on); the unit says so without reading names.
struct Candidate {
  int param;
  ParamUnit unit;
};

/// Reads the sound once for one build.
class SoundView {
 public:
  // Keeps a reference to the value function, which must outlive the view; the routes are read only
  // here.
  SoundView(const NormalizedValue& value, std::span<const ModRoute> routes) : value_(value) {
    for (const ModRoute& route : routes) {
      const bool hasSecond = route.depthSource != ModSourceId::Off;
      // With amount 0 and depth amount 0.5 a route still counts as moving something, but only when
      // a second source is set.
      const bool moves =
          std::fabs(route.amount) > kActiveAmount || (hasSecond && std::fabs(route.depthAmount) > kActiveAmount);
      if (route.disabled || route.source == ModSourceId::Off || route.destination == ModDestId::Off || !moves) continue;
      used_.insert(route.source);
      // The second source is in use as well, so an LFO that only scales another route's depth
      // still gets its rate knob.
      if (hasSecond) used_.insert(route.depthSource);
      // The source stays noted even when the destination has no shown parameter. A parameter that
      // several routes reach is listed several times; KnobBudget drops the repeats.
      if (const int p = ModDestToParam(route.destination); p >= 0) candidates_.push_back({p, UnitOfParam(p)});
    }
  }

  // Gives the value in the parameter's own units. An unknown id reads as 0, which the thresholds
  // in this code take as off or silent.
  double Plain(int param) const {
    if (!Exists(param)) return 0;
    return GetParamInfo(static_cast<ParamId>(param)).FromNormalized(value_(param));
  }
  // Truncates to a whole number, so 0.9 still counts as off.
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
  // The insert comes last among the tests, so a parameter is marked as used only when it is really
  // added. Once the limit is reached later calls do nothing, and a limit of 0 yields no knobs at
  // all.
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
  void AddCandidates(SimpleSection& s, ParamUnit unit) {
    for (const Candidate& c : sound_.Candidates())
      if (c.unit == unit) Add(s, c.param);
  }

 private:
  const SoundView& sound_;
  KnobBudget& budget_;
};

// Adds knobs in order of importance, as the budget may run out midway: the level, then what routes
// move, then settings that differ from their defaults. Dependent settings, such as the sub's
// pitch, are offered only while the one they depend on is in effect.
void BuildOscillator(const SoundView& sound, Builder& b, int osc, SimpleSection& s) {
  const auto at = [osc](const OscParamIds::Ids& ids) { return ids[static_cast<size_t>(osc)]; };
  const OscParamIds& ids = kOscIds;
  b.Add(s, at(ids.level));
  b.AddCandidates(s, OscUnit(osc));
  for (const auto* unit : {&ids.semi, &ids.pitch12, &ids.fine, &ids.sub}) b.AddIfChanged(s, at(*unit));
  if (sound.Plain(at(ids.sub)) > 0.001)
    for (const auto* unit : {&ids.subPitch, &ids.subFine}) b.AddIfChanged(s, at(*unit));
  for (const auto* unit : {&ids.pan, &ids.glide, &ids.keyTrack, &ids.velSens}) b.AddIfChanged(s, at(*unit));
  // A shape or a spectral morph shows its amount once it is chosen and moved.
  for (const auto& [kind, amount] : {std::pair{&ids.shape, &ids.shapeAmount}, {&ids.specMorph, &ids.specMorphAmount}})
    if (sound.On(at(*kind)) && (sound.Changed(at(*kind)) || sound.Changed(at(*amount)))) b.Add(s, at(*amount));
  // Unlike shape and morph, a chosen warp shows its amount even if neither its type nor its amount
  // has moved from the default.
  for (const auto& [kind, amount] : {std::pair{&ids.warp1Type, &ids.warp1Amount},
                                     {&ids.warp2Type, &ids.warp2Amount},
                                     {&ids.warp3Type, &ids.warp3Amount}})
    if (sound.On(at(*kind))) b.Add(s, at(*amount));
  const CrossModRow& cross = kCrossMods[osc];
  for (const int p : {cross.fm[0], cross.fm[1], cross.ring[0], cross.ring[1]})
    if (p != kNone) b.AddIfChanged(s, p);
  for (const auto* unit : {&ids.feedback, &ids.phase, &ids.randomPhase, &ids.unison}) b.AddIfChanged(s, at(*unit));
  // The threshold lies between one voice and two: unison 1 leaves out detune, blend and spread,
  // while 2 offers those that changed.
  if (sound.Plain(at(ids.unison)) > 1.5)
    for (const auto* unit : {&ids.uniDetune, &ids.uniBlend, &ids.uniSpread}) b.AddIfChanged(s, at(*unit));
  b.AddIfChanged(s, at(ids.wtPos));
}

}  // namespace

// Inverts ModDestForParam through a table built on the first call, so that later lookups only
// index it. Destinations outside the shown runs, or past the table's end, give -1.
int ModDestToParam(ModDestId destination) {
  static const std::vector<int> table = [] {
    using enum ModDestId;
    // Runs of destinations whose parameters the simple view shows.
    constexpr std::pair<ModDestId, ModDestId> kShown[] = {{Filter1Cutoff, Osc1WtPosition},
                                                          {DelayMix, BinauralBeat},
                                                          {Filter2Cutoff, Filter3EnvDecay},
                                                          {DistortionDrive, ReverbPreDelay},
                                                          {FlangerRate, PhaserMix},
                                                          {BitcrushSampleRate, RingModMix},
                                                          {Macro1, Macro4},
                                                          {XMorph, ArpXMorph}};
    std::vector<int> byDest(static_cast<size_t>(ArpXMorph) + 1, -1);
    // A retired parameter keeps its destination for old sounds, but moves nothing: it is never the one shown.
    for (int p = kNumParams - 1; p >= 0; --p) {
      if (GetParamInfo(static_cast<ParamId>(p)).IsRetired()) continue;
      // Ids are walked downwards and later writes replace earlier ones, so the lowest id wins
      // where parameters share a destination: if 40 and 12 both map to one, 12 stays.
      const ModDestId d = ModDestForParam(p);
      for (const auto& [low, high] : kShown)
        if (d >= low && d <= high) byDest[static_cast<size_t>(d)] = p;
    }
    return byDest;
  }();
  const auto d = static_cast<size_t>(destination);
  return d < table.size() ? table[d] : -1;
}

std::vector<SimpleSection> BuildSimpleSections(const NormalizedValue& value, std::span<const ModRoute> routes,
                                               int knobLimit) {
  // Calling an empty std::function would throw, so without a reader there are no sections.
  if (!value) return {};
  const SoundView sound(value, routes);
  KnobBudget budget(knobLimit);
  Builder b(sound, budget);
  std::vector<SimpleSection> result;
  // Moves the section out, so it must not be filled afterwards. One without knobs is dropped,
  // which is how an exhausted budget or an unused group leaves no empty title.
  const auto push = [&result](SimpleSection& s) {
    if (!s.params.empty()) result.push_back(std::move(s));
  };

  // Filled first so that macros in use get their knobs even in a crowded sound, but pushed last.
  // With the default limit of 48, four used macros leave 44 knobs for the rest.
  SimpleSection macros{"MACROS", {}, SimpleSectionKind::Macros};
  const ModSourceId macroSources[] = {ModSourceId::Macro1, ModSourceId::Macro2, ModSourceId::Macro3,
                                      ModSourceId::Macro4};
  for (int i = 0; i < 4; ++i)
    if (sound.Used(macroSources[i])) b.Add(macros, kMacroParams[i]);

  // Needs both the switch and a level above zero. The filters below rely on it too, so a silent
  // oscillator does not count as feeding one.
  bool oscActive[3];
  for (int n = 0; n < 3; ++n)
    oscActive[n] = sound.Plain(kOscIds.on[static_cast<size_t>(n)]) >= 0.5 &&
                   sound.Plain(kOscIds.level[static_cast<size_t>(n)]) > 0.001;
  const bool samplerActive = sound.Plain(kSamplerOn) >= 0.5 && sound.Plain(kSampLevel) > 0.001;

  for (int n = 1; n <= 3; ++n) {
    if (!oscActive[n - 1]) continue;
    SimpleSection s{"OSC " + std::to_string(n), {}, SimpleSectionKind::Oscillator, n - 1};
    BuildOscillator(sound, b, n - 1, s);
    push(s);
  }
  if (samplerActive) {
    SimpleSection s{"SAMPLER", {}, SimpleSectionKind::Sampler};
    b.Add(s, kSampLevel);
    b.AddCandidates(s, ParamUnit::Sampler);
    push(s);
  }
  bool arpFed = false;
  for (int feed : kArpFeeds) arpFed = arpFed || sound.Plain(feed) > 0.5;
  if (arpFed && sound.Plain(kArpMode) > 0.5) {
    SimpleSection s{"ARP", {}, SimpleSectionKind::Arp};
    for (int p : kArpParams) b.Add(s, p);
    push(s);
  }
  for (int j = 1; j <= 3; ++j) {
    const FilterRow& row = kFilterTable[j - 1];
    // If filter 2 is bound to oscillator 3 alone and that oscillator is off, fed stays false and
    // FILTER 2 is skipped.
    bool fed = samplerActive && sound.Plain(row.fromSampler) >= 0.5;
    for (int n = 0; n < 3; ++n) fed = fed || (oscActive[n] && sound.Plain(row.fromOsc[n]) >= 0.5);
    // A mix at or near zero hides the filter even when it is fed; its parameters that routes reach
    // can then turn up under MORE.
    if (!fed || sound.Plain(row.mix) <= 0.005) continue;
    SimpleSection s{"FILTER " + std::to_string(j), {}, SimpleSectionKind::Filter, j - 1};
    b.Add(s, row.mix);
    b.Add(s, row.type);
    b.AddCandidates(s, FilterUnit(j - 1));
    for (int p : row.details) b.AddIfChanged(s, p);
    push(s);
  }
  {
    // Attack and release do not depend on any route. Decay and sustain join further down, once the
    // modulators have claimed their knobs.
    SimpleSection s{"AMP", {}, SimpleSectionKind::Amp};
    b.Add(s, kAttack);
    b.Add(s, kRelease);
    push(s);
  }
  {
    SimpleSection s{"MOTION", {}, SimpleSectionKind::Motion};
    for (const LfoRow& lfo : kLfoTable)
      if (sound.Used(lfo.source)) b.Add(s, lfo.rate);
    push(s);
  }
  for (size_t k = 0; k < std::size(kRandomTable); ++k) {
    if (!sound.Used(kRandomTable[k].source)) continue;
    SimpleSection s{"RANDOM " + std::to_string(k + 1), {}, SimpleSectionKind::Random, static_cast<int>(k)};
    b.Add(s, kRandomTable[k].mode);
    b.Add(s, kRandomTable[k].rate);
    push(s);
  }
  // A used XY pad shows itself, in place of knobs for its two axes.
  constexpr struct {
    ModSourceId x, y;
    int xParam, yParam;
  } kXyTable[] = {{ModSourceId::XyPad1X, ModSourceId::XyPad1Y, kXyPadX, kXyPadY},
                  {ModSourceId::XyPad2X, ModSourceId::XyPad2Y, kXyPad2X, kXyPad2Y}};
  for (size_t k = 0; k < std::size(kXyTable); ++k) {
    if (!sound.Used(kXyTable[k].x) && !sound.Used(kXyTable[k].y)) continue;
    SimpleSection s{"XY " + std::to_string(k + 1), {}, SimpleSectionKind::Xy, static_cast<int>(k)};
    b.Add(s, kXyTable[k].xParam);
    b.Add(s, kXyTable[k].yParam);
    push(s);
  }
  for (const EnvRow& env : kEnvTable) {
    if (!sound.Used(env.source)) continue;
    SimpleSection s{"ENV " + std::to_string(env.number), {}, SimpleSectionKind::Envelope, env.number - 1};
    for (int p : env.params) b.Add(s, p);
    push(s);
  }
  // Edits the section already in the result, and only when a route uses Env1. If AMP was dropped
  // because the budget had run out, the loop finds nothing to extend.
  if (sound.Used(ModSourceId::Env1))
    for (SimpleSection& s : result)
      if (s.kind == SimpleSectionKind::Amp) {
        b.Add(s, kDecay);
        b.Add(s, kSustain);
      }

  // Held apart because effects claim their knobs before MORE but are listed after it.
  std::vector<SimpleSection> effects;
  for (const FxRow& row : kSimpleFxTable) {
    if (sound.Plain(row.onSwitch) < 0.5) continue;
    if (row.main != kNone && sound.Plain(row.main) <= 0.005) continue;
    SimpleSection s{row.name, {}, SimpleSectionKind::Effect};
    if (row.main != kNone) b.Add(s, row.main);
    b.AddCandidates(s, row.unit);
    if (!s.params.empty()) effects.push_back(std::move(s));
  }
  // Offers all reached parameters again, and the budget refuses those already placed. What remains
  // found no place in a section above, such as the cutoff of filter 2 while nothing feeds that
  // filter.
  SimpleSection more{"MORE", {}, SimpleSectionKind::More};
  for (const Candidate& c : sound.Candidates()) b.Add(more, c.param);
  push(more);
  for (SimpleSection& s : effects) result.push_back(std::move(s));
  push(macros);
  return result;
}

// Tries the fixed labels first, then strips a known prefix, and else returns the name whole. The
// section's title already tells which oscillator or filter is meant.
std::string SimpleKnobLabel(int param, std::string_view name) {
  // Runs of neighbouring parameters that share a label.
  struct Fixed {
    // Both ends are included and compared as numbers, so a run relies on the order of the ids: one
    // inserted between its ends takes the same label.
    ParamId first, last;
    const char* label;
  };
  static constexpr Fixed kFixed[] = {
      {kFibReverb, kPiDelay, "Mix"},
      {kSacredComp, kSacredComp, "Mix"},
      {kChorusMix, kChorusMix, "Mix"},
      {kFlangerMix, kFlangerMix, "Mix"},
      {kPhaserMix, kPhaserMix, "Mix"},
      {kGranMix, kGranMix, "Mix"},
      {kDistMix, kDistMix, "Mix"},
      {kCrushMix, kCrushMix, "Mix"},
      {kRingMix, kRingMix, "Mix"},
      {kF1Mix, kF3Mix, "Mix"},
      {kWahMix, kWahMix, "Mix"},
      {kTremoloMix, kTremoloMix, "Mix"},
      {kTeslaDist, kTeslaDist, "Drive"},
      {kLfoRate, kLfoRate, "LFO 1"},
      {kLfo2Rate, kLfo2Rate, "LFO 2"},
      {kLfo3Rate, kLfo3Rate, "LFO 3"},
      {kLfo4Rate, kLfo4Rate, "LFO 4"},
      {kLfo5Rate, kLfo5Rate, "LFO 5"},
      {kLfo6Rate, kLfo6Rate, "LFO 6"},
      {kLfo7Rate, kLfo7Rate, "LFO 7"},
      {kLfo8Rate, kLfo8Rate, "LFO 8"},
      {kUnison, kUnison, "Unison"},
      {kOsc2Unison, kOsc2Unison, "Unison"},
      {kOsc3Unison, kOsc3Unison, "Unison"},
      {kOsc2Semi, kOsc2Semi, "Pitch"},
      {kOsc3Semi, kOsc3Semi, "Pitch"},
      {kOsc1Semi, kOsc1Semi, "Pitch"},
      {kFmDepth, kFmDepth, "FM 1>2"},
      {kRingMod, kRingMod, "RM 1x2"},
      {kOsc1ShapeAmt, kOsc1ShapeAmt, "Shape"},
      {kOsc2ShapeAmt, kOsc2ShapeAmt, "Shape"},
      {kOsc3ShapeAmt, kOsc3ShapeAmt, "Shape"},
      {kFm1To3, kFm1To3, "FM 1>3"},
      {kFm2To1, kFm2To1, "FM 2>1"},
      {kFm2To3, kFm2To3, "FM 2>3"},
      {kFm3To1, kFm3To1, "FM 3>1"},
      {kFm3To2, kFm3To2, "FM 3>2"},
      {kRm1x3, kRm1x3, "RM 1x3"},
      {kRm2x3, kRm2x3, "RM 2x3"},
      {kOsc1WtPos, kOsc3WtPos, "WT Pos"},
      {kOsc1KeyTrk, kOsc3KeyTrk, "Keytrack"},
      {kOsc1RndPh, kOsc3RndPh, "Rnd Phase"},
      {kO1UniDet, kO3UniDet, "Detune"},
      {kO1UniBln, kO3UniBln, "Uni Mix"},
      {kO1UniSprd, kO3UniSprd, "Spread"},
      {kOsc1SpecMorphAmt, kOsc3SpecMorphAmt, "Morph"},
      {kOsc1Warp1Amt, kOsc1Warp1Amt, "Warp 1"},
      {kOsc2Warp1Amt, kOsc2Warp1Amt, "Warp 1"},
      {kOsc3Warp1Amt, kOsc3Warp1Amt, "Warp 1"},
      {kOsc1Warp2Amt, kOsc1Warp2Amt, "Warp 2"},
      {kOsc2Warp2Amt, kOsc2Warp2Amt, "Warp 2"},
      {kOsc3Warp2Amt, kOsc3Warp2Amt, "Warp 2"},
      {kOsc1Warp3Amt, kOsc1Warp3Amt, "Warp 3"},
      {kOsc2Warp3Amt, kOsc2Warp3Amt, "Warp 3"},
      {kOsc3Warp3Amt, kOsc3Warp3Amt, "Warp 3"},
      {kO1VelSens, kO3VelSens, "Vel Sens"},
      {kOsc1Feedback, kOsc3Feedback, "Feedback"},
      {kOsc1Sub, kOsc3Sub, "Sub"},
      {kOsc1SubPitch, kOsc3SubPitch, "Sub Pitch"},
      {kOsc1SubFine, kOsc3SubFine, "Sub Fine"},
      {kOsc1Pitch12, kOsc3Pitch12, "\u00B112"},
  };
  for (const Fixed& f : kFixed)
    if (param >= f.first && param <= f.last) return f.label;
  static constexpr const char* kPrefixes[] = {
      "OSC1 ",  "OSC2 ", "OSC3 ", "O1 ",   "O2 ",    "O3 ",     "Osc1 ",    "Osc2 ",   "Osc3 ",  "Filter ", "F1 ",
      "F2 ",    "F3 ",   "Env1 ", "Env2 ", "Env3 ",  "Env4 ",   "Env5 ",    "Env6 ",   "RAND1 ", "RAND2 ",  "RAND3 ",
      "RAND4 ", "Samp ", "Arp ",  "Rev ",  "Delay ", "Chorus ", "Flanger ", "Phaser ", "Dist ",  "Crush ",  "Ring ",
      "Comp ",  "Gran ", "LFO ",  "LFO1 ", "LFO2 ",  "LFO3 ",   "LFO4 ",    "LFO5 ",   "LFO6 ",  "LFO7 ",   "LFO8 "};
  // Strips at most one prefix, and only if something is left: "F1 Res" becomes "Res", while a name
  // equal to a prefix stays whole rather than turning blank.
  for (std::string_view prefix : kPrefixes)
    if (name.size() > prefix.size() && name.starts_with(prefix)) return std::string(name.substr(prefix.size()));
  return std::string(name);
}

// There is no default label, so compilers that check enum switches can point out a kind without a
// case. Effect leaves the switch and takes the colour at the end.
ui::Color SectionColour(SimpleSectionKind kind) {
  switch (kind) {
    case SimpleSectionKind::Macros: return ui::Argb(255, 120, 200, 255);
    case SimpleSectionKind::Oscillator:
    case SimpleSectionKind::Sampler: return ui::Argb(255, 120, 220, 255);
    case SimpleSectionKind::Arp: return ui::Argb(255, 120, 230, 170);
    case SimpleSectionKind::Filter: return ui::Argb(255, 150, 220, 255);
    case SimpleSectionKind::Amp:
    case SimpleSectionKind::Envelope: return ui::Argb(255, 255, 200, 120);
    case SimpleSectionKind::Motion:
    case SimpleSectionKind::Random:
    case SimpleSectionKind::Xy:
    case SimpleSectionKind::More: return ui::Argb(255, 220, 130, 240);
    case SimpleSectionKind::Effect: break;
  }
  return ui::Argb(255, 200, 150, 255);
}

}  // namespace editor
