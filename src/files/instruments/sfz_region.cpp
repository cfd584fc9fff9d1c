/*
 * Collects the opcodes of an SFZ region and turns them into a sampler zone. SfzRegion::Apply looks
 * the pattern up in tables and writes into the region's zone, or into other members where the
 * value cannot be settled yet. MakeZone settles those in a copy of the zone, once the sample and
 * the controllers' first values are known. Later opcodes replace earlier ones for the same
 * setting, which is how a region overrides what it inherits. UnplayableSfzOpcode stands apart and
 * names settings to be reported as ignored.
 */
#include "files/instruments/sfz_region.h"

#include "base/text.h"
#include "dsp/scalar.h"

namespace {

using kvnode::Zone;
using kvnode::ZoneCrossfade;
using kvnode::ZoneTrigger;
using Opcode = const SfzOpcode&;

constexpr float kMs = 1000, kPercent = 0.01f;

// The factor leads to the zone's unit: ampeg_attack=0.2 stores 200 and pan=-50 stores -0.5.
struct NumberRow {
  std::string_view pattern;
  float Zone::*field;
  float scale = 1;
};

constexpr NumberRow kNumbers[] = {{"lorand", &Zone::randomLow},
                                  {"hirand", &Zone::randomHigh},
                                  {"offtime", &Zone::offTimeMs, kMs},
                                  {"pitchkeytrack", &Zone::pitchKeyTrackCents},
                                  {"pitchrandom", &Zone::pitchRandomCents},
                                  {"pan", &Zone::pan, kPercent},
                                  {"width", &Zone::widthPercent},
                                  {"amprandom", &Zone::ampRandomDb},
                                  {"panrandom", &Zone::panRandomPercent},
                                  {"ampkeytrack", &Zone::ampKeyTrackDb},
                                  {"ampveltrack", &Zone::ampVelocityTrackPercent},
                                  {"rtdecay", &Zone::releaseDecayDbPerSecond},
                                  {"ampegdelay", &Zone::envDelayMs, kMs},
                                  {"ampegattack", &Zone::attackMs, kMs},
                                  {"ampeghold", &Zone::holdMs, kMs},
                                  {"ampegdecay", &Zone::decayMs, kMs},
                                  {"ampegsustain", &Zone::sustain, kPercent},
                                  {"ampegrelease", &Zone::releaseMs, kMs},
                                  {"ampegvelNattack", &Zone::velocityToAttackMs, kMs},
                                  {"ampegvelNdecay", &Zone::velocityToDecayMs, kMs},
                                  {"ampegvelNrelease", &Zone::velocityToReleaseMs, kMs},
                                  {"delayrandom", &Zone::delayRandomMs, kMs},
                                  {"ampegattackrandom", &Zone::attackRandomMs, kMs},
                                  {"ampegdecayrandom", &Zone::decayRandomMs, kMs},
                                  {"ampegreleaserandom", &Zone::releaseRandomMs, kMs},
                                  {"cutoff", &Zone::cutoffHz},
                                  {"filkeytrack", &Zone::filterKeyTrackCents},
                                  {"filveltrack", &Zone::filterVelocityCents},
                                  {"filrandom", &Zone::filterRandomCents}};

// Fractions are cut off, so offset=10.7 stores 10.
struct WholeRow {
  std::string_view pattern;
  int Zone::*field;
};

constexpr WholeRow kWholes[] = {{"seqlength", &Zone::sequenceLength},
                                {"seqposition", &Zone::sequencePosition},
                                {"group", &Zone::chokeGroup},
                                {"offby", &Zone::offBy},
                                {"polyphony", &Zone::polyphony},
                                {"polyphonygroup", &Zone::polyphonyGroup},
                                {"grouppolyphony", &Zone::groupPolyphony},
                                {"notepolyphony", &Zone::notePolyphony},
                                {"offset", &Zone::sampleStart},
                                {"offsetrandom", &Zone::offsetRandomFrames},
                                {"loopstart", &Zone::loopStart},
                                {"ampveltrackcurve", &Zone::velocityCurve},
                                {"ampveltrackcurvecc", &Zone::velocityCurve}};

// Values that may be note names and that move with the key offset. "key" has three rows because it
// sets both ends of the range and the root; a later lokey changes just the low end.
constexpr WholeRow kKeys[] = {{"lokey", &Zone::lowKey},
                              {"hikey", &Zone::highKey},
                              {"pitchkeycenter", &Zone::rootKey},
                              {"key", &Zone::lowKey},
                              {"key", &Zone::highKey},
                              {"key", &Zone::rootKey},
                              {"swprevious", &Zone::previousKey},
                              {"swlokey", &Zone::keySwitchLow},
                              {"swhikey", &Zone::keySwitchHigh},
                              {"swlast", &Zone::keySwitch},
                              {"ampkeycenter", &Zone::ampKeyCentre},
                              {"filkeycenter", &Zone::filterKeyCentre}};

// The first member pointer picks the fade in the zone, the second the point within that fade.
struct CrossfadeRow {
  std::string_view pattern;
  ZoneCrossfade Zone::*fade;
  std::int16_t ZoneCrossfade::*point;
};

constexpr CrossfadeRow kCrossfades[] = {{"xfinlokey", &Zone::keyCrossfade, &ZoneCrossfade::inLow},
                                        {"xfinhikey", &Zone::keyCrossfade, &ZoneCrossfade::inHigh},
                                        {"xfoutlokey", &Zone::keyCrossfade, &ZoneCrossfade::outLow},
                                        {"xfouthikey", &Zone::keyCrossfade, &ZoneCrossfade::outHigh},
                                        {"xfinlovel", &Zone::velocityCrossfade, &ZoneCrossfade::inLow},
                                        {"xfinhivel", &Zone::velocityCrossfade, &ZoneCrossfade::inHigh},
                                        {"xfoutlovel", &Zone::velocityCrossfade, &ZoneCrossfade::outLow},
                                        {"xfouthivel", &Zone::velocityCrossfade, &ZoneCrossfade::outHigh}};

// An entry's place is also its place in `volumesDb` and `amplitudesPercent`. The empty first entry
// matches any pattern and leaves the whole name to compare.
constexpr std::string_view kLevelScopes[] = {"", "group", "master", "global"};

// "release_key" counts as a release too, and an unknown value as an attack.
void SetTrigger(SfzRegion& region, Opcode opcode) {
  const std::string value = ToLower(opcode.value);
  region.zone.trigger = value.starts_with("release") ? ZoneTrigger::Release
                        : value == "first"           ? ZoneTrigger::First
                        : value == "legato"          ? ZoneTrigger::Legato
                                                     : ZoneTrigger::Attack;
}

// Loop::None is the file's decision against a loop, unlike a missing loop_mode, where MakeZone
// goes by the sample. `oneShot` is set either way, so loop_continuous ends an inherited one_shot.
void SetLoopMode(SfzRegion& region, Opcode opcode) {
  region.loop = StartsWithIgnoreCase(opcode.value, "loop_") ? SfzRegion::Loop::On : SfzRegion::Loop::None;
  region.zone.oneShot = EqualsIgnoreCase(opcode.value, "one_shot");
}

// 1 is low-pass, 2 high-pass, 3 band-pass and 0 any other name. "lpf_4p" gives 1 with two stages,
// "lpf_2p" gives 1 without the second.
void SetFilterType(SfzRegion& region, Opcode opcode) {
  const std::string value = ToLower(opcode.value);
  region.filterType = value.starts_with("lpf") ? 1 : value.starts_with("hpf") ? 2 : value.starts_with("bpf") ? 3 : 0;
  region.zone.twoStageFilter = value.ends_with("4p") || value.ends_with("6p");
}

// Either direction marks the zone as having its own bend range. The "benddown" row turns the sign,
// so bend_down=-200 is stored as 200.
void SetBend(Zone& zone, int Zone::*field, int cents) {
  zone.ownBendRange = true;
  zone.*field = std::clamp(cents, -9600, 9600);
}

// For opcodes that take more than storing a scaled number. end=999 stores 1000, and end=-1 stores
// 0, which MakeZone takes as a silent region. loop_end=999 stores 1000 as well, but 0 or less
// stores -1.
struct SpecialRow {
  std::string_view pattern;
  void (*apply)(SfzRegion&, Opcode);
};

// The file's end points are the last frames played; a zone's lie one further.
constexpr SpecialRow kSpecials[] = {
    {"lovel", [](SfzRegion& r, Opcode o) { r.lowVelocity = o.Whole(); }},
    {"hivel", [](SfzRegion& r, Opcode o) { r.highVelocity = o.Whole(); }},
    {"pitchkeycenter", [](SfzRegion& r, Opcode o) { r.rootFromSample = EqualsIgnoreCase(o.value, "sample"); }},
    {"transpose", [](SfzRegion& r, Opcode o) { r.transpose = o.Number(); }},
    {"tune", [](SfzRegion& r, Opcode o) { r.tuneCents = o.Number(); }},
    {"pitch", [](SfzRegion& r, Opcode o) { r.tuneCents = o.Number(); }},
    {"bendup", [](SfzRegion& r, Opcode o) { SetBend(r.zone, &Zone::bendUpCents, o.Whole()); }},
    {"benddown", [](SfzRegion& r, Opcode o) { SetBend(r.zone, &Zone::bendDownCents, -o.Whole()); }},
    {"trigger", SetTrigger},
    {"offmode", [](SfzRegion& r, Opcode o) { r.zone.offFast = EqualsIgnoreCase(o.value, "fast"); }},
    {"random", [](SfzRegion& r, Opcode o) { r.zone.randomPick = o.Whole() != 0; }},
    {"delay",
     [](SfzRegion& r, Opcode o) { r.zone.delayMs = static_cast<int>(kvnode::Clamp(o.Number(), 0, 100) * kMs); }},
    {"direction", [](SfzRegion& r, Opcode o) { r.zone.reverse = EqualsIgnoreCase(o.value, "reverse"); }},
    {"count", [](SfzRegion& r, Opcode o) { r.zone.oneShot = o.Whole() > 0; }},
    {"end", [](SfzRegion& r, Opcode o) { r.zone.sampleEnd = std::max(o.Whole(), -1) + 1; }},
    {"loopend", [](SfzRegion& r, Opcode o) { r.zone.loopEnd = o.Whole() > 0 ? o.Whole() + 1 : -1; }},
    {"loopmode", SetLoopMode},
    {"looptype", [](SfzRegion& r, Opcode o) { r.loopsBackAndForth = EqualsIgnoreCase(o.value, "alternate"); }},
    {"loopcrossfade", [](SfzRegion& r, Opcode o) { r.loopCrossfadeSeconds = kvnode::Clamp(o.Number(), 0, 60); }},
    {"filtype", SetFilterType},
    {"resonance", [](SfzRegion& r, Opcode o) { r.resonanceDb = o.Number(); }}};

/// Settings that a controller moves in SFZ but that a zone holds as one value. `unset` stands in for a negative value,
/// which is not given; where it is negative itself the zone's value always counts.
struct ControlledRow {
  std::string_view pattern;
  float Zone::*field;
  // `low` and `high` bound the sum of the zone's value and the controller's share.
  float scale, unset, low, high;
};

constexpr float kLongestStageMs = 100000, kWidestPercent = 100;

constexpr ControlledRow kControlled[] = {{"ampegdelayccN", &Zone::envDelayMs, kMs, 0, 0, kLongestStageMs},
                                         {"ampegholdccN", &Zone::holdMs, kMs, 0, 0, kLongestStageMs},
                                         {"ampegdecayccN", &Zone::decayMs, kMs, 0, 0, kLongestStageMs},
                                         {"ampegsustainccN", &Zone::sustain, kPercent, 1, 0, 1},
                                         {"ampegreleaseccN", &Zone::releaseMs, kMs, 0, 0, kLongestStageMs},
                                         {"widthccN", &Zone::widthPercent, 1, -1, -kWidestPercent, kWidestPercent}};

// The depth is set aside, since the value it adds to may come in a later opcode. `setting` is the
// row's place in kControlled, for FixControlledValues to find it again. The same setting and
// controller replace the earlier depth, while different controllers add up. A controller number
// out of range is claimed but not stored.
bool AddControlledValue(SfzRegion& region, Opcode opcode) {
  const auto* row = std::ranges::find(kControlled, opcode.pattern, &ControlledRow::pattern);
  if (row == std::end(kControlled)) return false;
  if (opcode.LastIndex() >= kvnode::kSamplerControllers) return true;
  const SfzRegion::ControlledValue fresh = {static_cast<int>(row - kControlled), opcode.LastIndex(), opcode.Number()};
  auto& values = region.controlledValues;
  auto* same = std::ranges::find_if(values, [&](const SfzRegion::ControlledValue& value) {
    return value.setting == fresh.setting && value.controller == fresh.controller;
  });
  if (same != values.end())
    *same = fresh;
  else
    values.Add(fresh);
  return true;
}

/// A value that is not given keeps the sampler's own unless the controller moves it.
void FixControlledValues(const SfzRegion& region, std::span<const std::uint8_t> controllers, Zone& zone) {
  for (const SfzRegion::ControlledValue& value : region.controlledValues) {
    const ControlledRow& row = kControlled[value.setting];
    // ampeg_release_oncc72=2 with controller 72 at 64 gives 2 * 1000 * 64 / 127, about 1008 ms.
    const float share = value.depth * row.scale * controllers[value.controller] / 127.0f;
    // Going on with 0 would turn a negative field, which means not given, into `unset`.
    if (share == 0) continue;
    float& field = zone.*row.field;
    // A sustain that is not given starts from 1, so a depth of -50 with the controller at 127
    // gives 0.5. For the width `unset` is negative, and a width of -40 remains the base.
    const float base = field < 0 && row.unset >= 0 ? row.unset : field;
    field = kvnode::Clamp(base + share, row.low, row.high);
  }
}

/// A fade that is given by one point only starts at 0, or ends at 127.
void CompleteCrossfade(ZoneCrossfade& fade) {
  // A fade-in with just inHigh at 64 becomes 0 to 64, and a fade-out with just outLow at 100
  // becomes 100 to 127.
  if (fade.inHigh >= 0 && fade.inLow < 0) fade.inLow = 0;
  if (fade.outLow >= 0 && fade.outHigh < 0) fade.outHigh = 127;
}

}  // namespace

// Returns the name to report, or an empty string when there is nothing to report. The reader
// applies the opcode all the same: count=3 is reported and still makes the region one-shot.
std::string UnplayableSfzOpcode(Opcode opcode) {
  const std::string value = ToLower(opcode.value);
  if (opcode.pattern == "looptype" && value == "backward") return "loop_type=backward";
  if (opcode.pattern == "loopcount") return "loop_count";
  if (opcode.pattern == "count" && opcode.Whole() > 1) return "count";
  if (opcode.pattern == "phase" && value == "invert") return "phase=invert";
  if (opcode.pattern == "position" || opcode.pattern == "positionccN") return "position";
  if (opcode.pattern == "onloccN" || opcode.pattern == "onhiccN") return "on_locc and on_hicc";
  if (opcode.pattern == "startloccN" || opcode.pattern == "starthiccN") return "start_locc and start_hicc";
  if (opcode.pattern == "stoploccN" || opcode.pattern == "stophiccN") return "stop_locc and stop_hicc";
  return {};
}

void SfzRegion::Apply(const SfzOpcode& opcode, int keyOffset) {
  // AddControlledValue has to come first. ApplySfzModulation claims patterns that end in a
  // controller number, even those it does nothing with, and would swallow ampeg_release_oncc72.
  if (AddControlledValue(*this, opcode) || ApplySfzModulation(opcode, zone)) return;
  // Goes on after a match, because "key" has several rows. A pattern may also stand in two tables,
  // as "pitchkeycenter" does in kKeys and kSpecials.
  const auto each = [&](const auto& rows, auto action) {
    for (const auto& row : rows)
      if (row.pattern == opcode.pattern) action(row);
  };
  each(kNumbers, [&](const NumberRow& row) { zone.*row.field = opcode.Number() * row.scale; });
  each(kWholes, [&](const WholeRow& row) { zone.*row.field = opcode.Whole(); });
  each(kSpecials, [&](const SpecialRow& row) { row.apply(*this, opcode); });
  // pitch_keycenter=sample gives no key, so `rootKey` stays as it is while kSpecials sets
  // `rootFromSample`.
  if (const std::optional<int> key = opcode.Key()) {
    // Negative values are not notes and stay unshifted: with an offset of 12, 60 becomes 72 but -1
    // remains -1.
    each(kKeys, [&](const WholeRow& row) { zone.*row.field = *key < 0 ? *key : *key + keyOffset; });
    // Velocities are read through Key() as well, but the offset is for keys alone.
    each(kCrossfades, [&](const CrossfadeRow& row) {
      zone.*row.fade.*row.point = std::clamp(*key + (row.fade == &Zone::keyCrossfade ? keyOffset : 0), 0, 127);
    });
  }
  for (std::size_t scope = 0; scope < std::size(kLevelScopes); ++scope) {
    if (!opcode.pattern.starts_with(kLevelScopes[scope])) continue;
    const std::string_view rest = std::string_view(opcode.pattern).substr(kLevelScopes[scope].size());
    // With separate places, a region's volume replaces the volume it inherits but still adds to
    // group_volume.
    if (rest == "volume" || rest == "gain") volumesDb[scope] = opcode.Number();
    if (rest == "amplitude") amplitudesPercent[scope] = opcode.Number();
  }
}

Zone SfzRegion::MakeZone(const LoadedSample& loaded, std::span<const std::uint8_t> controllers) const {
  Zone made = zone;
  // Comes before the sustain check further down, which must see a decay that a controller has
  // moved.
  FixControlledValues(*this, controllers, made);
  loaded.AssignTo(made);
  made.name = sample;
  SetVelocityRange(made, lowVelocity, highVelocity);
  // If the sample's tags hold no root key, the zone keeps its own.
  if (rootFromSample && loaded.tags.rootKey >= 0) made.rootKey = loaded.tags.rootKey;
  // A transpose of 1 and a tune of -20 give 80 cents.
  made.tuneCents = 100 * transpose + tuneCents;

  // Levels in decibels add up, while amplitudes multiply: two of 50 percent leave a quarter.
  made.gain = kvnode::ZoneGainFromDb(volumesDb[0] + volumesDb[1] + volumesDb[2] + volumesDb[3]);
  for (const float percent : amplitudesPercent) made.gain *= percent * kPercent;
  // Has to follow the sums above, which would overwrite the gain of 0.
  if (made.sampleEnd == 0) {  // A silent region, which is there to choke others.
    made.gain = 0;
    made.sampleEnd = -1;
  }
  // A decay without a sustain level then ends at full level instead of the sampler's own.
  if (made.sustain < 0 && made.decayMs > 0) made.sustain = 1;
  // Left until now because the second point of a fade may come from a later opcode.
  CompleteCrossfade(made.keyCrossfade);
  CompleteCrossfade(made.velocityCrossfade);
  for (kvnode::ControllerCrossfade& fade : made.controllerCrossfades) CompleteCrossfade(fade.range);

  // A release region does not take over the sample's loop, though loop_mode can still ask for one.
  const bool sampleLoops = loaded.tags.loop && made.trigger != ZoneTrigger::Release;
  // one_shot and no_loop win over a loop in the sample. Otherwise loop_mode can demand a loop, and
  // without it the sample decides.
  if (made.oneShot || loop == Loop::None) {
    made.loopMode = 0;
  } else if (loop == Loop::On || sampleLoops) {
    // Without loop_type the sample's own direction counts. `sampleLoops` is tested first because a
    // loop demanded by loop_mode may belong to a sample whose tags have none to read.
    EnableLoop(made, loaded.tags, loopsBackAndForth.value_or(sampleLoops && loaded.tags.loop->backAndForth));
  }
  // 0.5 seconds at 44100 Hz are 22050 frames.
  made.loopCrossfadeFrames = static_cast<int>(loopCrossfadeSeconds * loaded.sampleRate);

  // fil_type and resonance have no effect on a zone without a cutoff.
  if (made.cutoffHz >= 0) {
    made.cutoffHz = std::max(made.cutoffHz, 1.0f);  // 0 would mean the sampler's own.
    made.filterType = filterType;
    made.resonance = ResonanceFromDb(resonanceDb);
  }
  return made;
}
