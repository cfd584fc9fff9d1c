/*
 * Describes the sampler's families on top of three shared patches: the sampler without the first
 * oscillator, the same with one zone, and the same with an orchestra. Each family adds the
 * settings under which its parameters have something to act on, and its variants add other
 * content, playing or modes. The patches hold pointers to the loading functions, not samples, so
 * the content is loaded anew into every instance that plays them.
 */
#include "content.h"
#include "patch.h"

namespace test {
namespace {

// These are values of different parameters, so equal numbers are no conflict: `kLoop` is for
// `kSampPlayMode`, `kLowPass` for `kSampFilt`, the two legato values for `kLegatoMode`,
// `kLockedRoundRobin` for `kRrMode` and `kStaccato` for `kSampArticul`.
constexpr int kLoop = 1, kLowPass = 1, kMonoLegato = 1, kGlideLegato = 2, kLockedRoundRobin = 4, kStaccato = 1;

// Has to stay above the next two, which copy it: constants in one file are initialised from top to
// bottom.
const Patch kSamplerAlone = With({{kSamplerOn, 1}, {kOsc1Level, 0}});
const Patch kOneZone = kSamplerAlone + Loaded(LoadOneZone);
const Patch kOrchestra = kSamplerAlone + Loaded(LoadOrchestra);
const Patch kFiltered = With({{kSampFilt, kLowPass}, {kSampCutoff, 900}});

}  // namespace

void AddSamplerFamilies(Families& families) {
  families.push_back({"Sampler",
                      {{kSamplerOn, kSampEnd},
                       {kSampPan, kSampFine},
                       kSampDrumMode,
                       kSamplerEnvSource,
                       kSampKeyExt,
                       kSampCc1ToVol,
                       kSampAtToVol,
                       {kSampAutoNorm, kSampVelCurve},
                       kSampTimeStretch,
                       kSampFollowSfzVel,
                       kSampMakeup,
                       kInterp,
                       kSampGranularOsc,
                       kSampUnisonOsc,
                       kSampPlayMode,
                       kMwCurve,
                       kPbSmooth},
                      kOneZone,
                      {With({{kUnison, 3}, {kOsc2Unison, 3}, {kSampCc1ToVol, 0.5}, {kOsc1GranularMix, 0.8}})}});
  families.push_back({"SamplerLoop",
                      {kLoopStart, kLoopEnd, kSampLoopXfade},
                      kOneZone + With({{kSampPlayMode, kLoop}, {kLoopStart, 0.05}, {kLoopEnd, 0.25}})});
  // The variant brings the phrase's pressure of 70 in on a member channel, with MPE switched on to
  // match.
  families.push_back({"SamplerFilter",
                      {{kSampFilt, kSampVelF}, kSampFltEnv, kAtToFilter, kMwCut, kPressToCut},
                      kOneZone + kFiltered,
                      {Played(Playing::Mpe) + With({{kMpe, 1}})}});
  // With all three cutoffs at 900, a send into any of the filters changes the sound. The
  // arpeggiator and the ring modulator are at work only in the variants.
  families.push_back({"SamplerRouting",
                      {kSampToArp, {kSampToF1, kSampToF3}, kSampMstFxByp},
                      kOneZone + With({{kFilterCutoff, 900}, {kF2Cutoff, 900}, {kF3Cutoff, 900}}),
                      {With({{kArpMode, 1}, {kOsc1ToArp, 1}}), With({{kSampToRingMod, 1}, {kRingMix, 0.5}})}});
  // Legato needs overlapping notes, and the phrase has them: key 67 starts at 60 ms while key 60
  // is held until 250 ms.
  families.push_back({"SamplerLegato",
                      {kLegatoMode, kSampLegato, kSampNotePriority, kLegIvSc, kLegDip},
                      kOneZone + With({{kLegatoMode, kGlideLegato}, {kSampLegato, 60}}),
                      {With({{kLegatoMode, kMonoLegato}}), With({{kLegatoMode, 3}})}});
  families.push_back({"SamplerVibrato",
                      {kAutoVib, kVibMw, kVibDelay, kVibFade, kPressToVib, kMpeMode},
                      kOneZone + With({{kAutoVib, 0.5}, {kVibDelay, 20}, {kVibFade, 100}}),
                      {Played(Playing::Mpe) + With({{kMpe, 1}})}});
  // Variants that load the orchestra or the impulses do so after `LoadOneZone`, in the same
  // instance, because `+` appends content. The phrase also strikes key 61 three times, at 290, 320
  // and 410 ms, for what depends on repeated notes.
  families.push_back(
      {"SamplerCharacter",
       {kSympathetic,
        kSympPedal,
        kBowAlt,
        {kDynamics, kAir},
        kNoteSpread,
        kTimingHumanize,
        kBusHp,
        kIr,
        kIrMix,
        kMechNoise,
        kAntiPop,
        {kPitchHum, kAtkNoise},
        kNRepDead,
        kHoldSust},
       kOneZone,
       {Loaded(LoadImpulses) + With({{kSympathetic, 0.5}, {kIr, 1}, {kIrMix, 0.5}}),
        Loaded(LoadOrchestra) + With({{kSampArticul, kStaccato}}), Played(Playing::Pedal) + With({{kSympathetic, 0.5}}),
        Loaded(LoadOrchestra) + With({{kSampArticul, kStaccato}, {kNRepDead, 35}, {kHoldSust, 100}})}});
  // `Moving` changes the articulation after two slices, under a held note, which a setting made
  // before the first note cannot do.
  families.push_back(
      {"SamplerZones",
       {kSampSection,
        kSampArticul,
        kSampCc1ArtBlend,
        {kMicClose, kRrMode},
        kRrTail,
        kLockVar,
        kOffVel,
        kArtXf,
        kArtEnv},
       kOrchestra,
       {With({{kRrMode, kLockedRoundRobin}, {kSampArticul, kStaccato}}), Moving({kSampArticul, kStaccato})}});
  // The position in the list is the value of `kSampArticul`: `kLongVol` is tried with 0,
  // `kSpicVol` with 1 and `kAccentVol` with 4. A level put in between would shift all that follow.
  int articulation = 0;
  for (const ParamId level : {kLongVol, kSpicVol, kPizzVol, kTremVol, kAccentVol}) {
    families.push_back({"SamplerArticulation" + std::to_string(articulation),
                        {level},
                        kOrchestra + With({{kSampArticul, static_cast<double>(articulation)}})});
    ++articulation;
  }
}

}  // namespace test
