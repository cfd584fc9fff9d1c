
/*
 * Describes the modulators as families: the parameters of one modulator, a patch in which it moves
 * something audible, and variants for parameters that need another setting or route. Nearly all of
 * them start from a route to pitch, where small changes of a modulator show in the sound.
 * Envelopes, LFOs and random sources are built once per index from their tables of ids, and the
 * remaining sources are listed directly.
 */
#include "model/params/param_families.h"
#include "patch.h"

namespace test {
namespace {

using Dest = ModDestId;
using Source = ModSourceId;

constexpr int kEighthNotes = 12;

Patch ToPitch(Source source) { return Routed(source, Dest::Pitch, 0.3f); }

/// The route whose two sides a modulator's stereo setting moves apart.
Patch ToStereoCutoff(Source source) {
  // `With` adds no routes, so `routes[0]` is the one to the cutoff. The cutoff is set to 600 to
  // leave the filter room to move in both directions.
  Patch patch = Routed(source, Dest::Filter1Cutoff) + With({{kFilterCutoff, 600}});
  patch.routes[0].stereo = true;
  return patch;
}

void AddEnvelope(Families& families, int env) {
  constexpr Dest kTriggers[] = {Dest::Env1Trigger, Dest::Env2Trigger, Dest::Env3Trigger,
                                Dest::Env4Trigger, Dest::Env5Trigger, Dest::Env6Trigger};
  const EnvParamIds& e = kEnvIds;
  std::vector<ParamRun> params;
  // The braced list needs columns of one type. A parameter that only some envelopes have cannot
  // join it and is added by itself, as the voicing is below.
  for (const auto& column :
       {e.delay, e.attack, e.hold, e.decay, e.sustain, e.release, e.mix, e.attackPower, e.decayPower, e.releasePower,
        e.keyTrack, e.loopAmount, e.mode, e.loop, e.retrig, e.sync, e.polarity})
    params.push_back(column[env]);
  // Only the envelopes from the fourth on have this parameter: `env` 3 takes `kEnv4Voicing`, and
  // `env` 5 takes `kEnv6Voicing`.
  if (env >= 3) params.push_back(std::array{kEnv4Voicing, kEnv5Voicing, kEnv6Voicing}[env - 3]);
  // Names count from 1 but `kOsc1AmpEnv` gets the index from 0, so the family "Env4" sets it to 3.
  // The trigger is listed as a destination because no parameter stands for it; `kTriggers` has six
  // entries, which limits `env` to 0 to 5.
  families.push_back({"Env" + std::to_string(env + 1),
                      params,
                      ToPitch(kEnvelopeSources[env]) + With({{e.decay[env], 40}}),
                      {With({{e.loop[env], 1}}), With({{kVoiceMode, 1}}), With({{kVoiceMode, 2}}),
                       With({{kOsc1AmpEnv, static_cast<double>(env)}})},
                      {kTriggers[env]}});
}

void AddLfo(Families& families, int lfo) {
  const LfoParamIds& l = kLfoIds;
  std::vector<ParamRun> params;
  for (const auto& column : {l.rate, l.depth, l.shape, l.width, l.sync, l.retrig, l.phase, l.smooth, l.fadeIn, l.delay,
                             l.mode, l.polarity, l.stereo, l.transport, l.wtStart, l.wtEnd})
    params.push_back(column[lfo]);
  // The first variant adds a stereo route to the cutoff and a plain one to the wavetable position,
  // beside the route to pitch. The second restarts the LFO with the notes and ties its rate to the
  // tempo.
  families.push_back({"Lfo" + std::to_string(lfo + 1),
                      params,
                      ToPitch(kLfoSources[lfo]) + With({{l.rate[lfo], 9}}),
                      {ToStereoCutoff(kLfoSources[lfo]) + Routed(kLfoSources[lfo], Dest::Osc1WtPosition),
                       With({{l.retrig[lfo], 1}, {l.sync[lfo], kEighthNotes}})}});
}

void AddRandom(Families& families, int random) {
  const RandomParamIds& r = kRandomIds;
  const Source source = Source::Random1 + random;
  families.push_back(
      {"Random" + std::to_string(random + 1),
       {r.mode[random], r.rate[random], r.sync[random], r.stereo[random], r.polarity[random], r.smooth[random]},
       ToPitch(source) + With({{r.rate[random], 20}}),
       {ToStereoCutoff(source)}});
}

}  // namespace

void AddModulatorFamilies(Families& families) {
  for (int env = 0; env < EnvParamIds::kCount; ++env) AddEnvelope(families, env);
  for (int lfo = 0; lfo < LfoParamIds::kCount; ++lfo) AddLfo(families, lfo);
  for (int random = 0; random < RandomParamIds::kCount; ++random) AddRandom(families, random);

  // Counts up from the first macro's ids, so the four values, the four bipolar switches and the
  // four sources must each stay neighbours in the same order.
  for (int macro = 0; macro < 4; ++macro) {
    families.push_back({"Macro" + std::to_string(macro + 1),
                        {kEnergy + macro, kMacro1Bipolar + macro},
                        ToPitch(Source::Macro1 + macro) + With({{kEnergy + macro, 0.3}})});
  }
  families.push_back({"XyPads",
                      {kXyPadX, kXyPadY, kXyPad2X, kXyPad2Y, kXyPad1On, kXyPad2On},
                      ToPitch(Source::XyPad1X) + ToPitch(Source::XyPad1Y) + ToPitch(Source::XyPad2X) +
                          ToPitch(Source::XyPad2Y) + With({{kXyPadX, 0.6}, {kXyPad2X, 0.6}})});
  families.push_back({"XMorph",
                      {kXMorph, kXMorphOn, kXMorph2, kXMorph2On},
                      ToPitch(Source::XMorphB) + ToPitch(Source::XMorph2B) +
                          With({{kXMorph, 0.4}, {kXMorphOn, 1}, {kXMorph2, 0.4}, {kXMorph2On, 1}})});
  // The phrase moves the mod wheel to 80 at 10 ms, under a held note, which gives the smoothing a
  // step to work on.
  families.push_back({"Smoothing", {kModSmooth}, ToPitch(Source::ModWheel), {Routed(Source::ModWheel, Dest::Pan)}});
}

}  // namespace test
