/*
 * Describes every envelope of the synthesizer, looping over the members of the envelope family.
 * The first three get long time ranges and percent levels, and the later ones get shorter ranges,
 * 0 to 1 levels and a voicing choice. DefineModes then adds the settings described alike for both
 * groups. The ids in kEnvIds are passed without an offset, as the Member knows which envelope it
 * stands for.
 */
#include <span>

#include "model/params/param_families.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

/// The envelopes after these have shorter ranges, levels from 0 to 1 and names of their own spelling.
constexpr int kNumMainEnvelopes = 3;

/// An envelope's times are scaled by a note length, hence the sign.
Texts EnvelopeSyncNames() {
  // The first entry is left without the sign, and subspan(1) requires that the list has at least
  // that one entry. The span only refers to names, so the loop edits the strings that are
  // returned.
  Texts names = LfoSyncDivisionNames();
  for (std::string& division : std::span(names).subspan(1)) division = "×" + division;
  return names;
}

void DefineMainStages(const Member& env) {
  env.Add(kEnvIds.delay, "Env# Delay", Time(0, 0, 10000));
  // The first envelope carries bare names for its four classic stages, so index 0 gives "Attack"
  // and index 1 gives "Env2 Attack". The remaining settings are numbered for the first envelope as
  // well.
  env.Add(kEnvIds.attack, env.IsFirst() ? "Attack" : "Env# Attack", Time(13, 0.5, 30000));
  env.Add(kEnvIds.hold, "Env# Hold", Time(0, 0, 10000));
  env.Add(kEnvIds.decay, env.IsFirst() ? "Decay" : "Env# Decay", Time(144, 1, 30000));
  env.Add(kEnvIds.sustain, env.IsFirst() ? "Sustain" : "Env# Sustain", Percent(61.8));
  env.Add(kEnvIds.release, env.IsFirst() ? "Release" : "Env# Release", Time(34, 1, 30000));
  env.Add(kEnvIds.mix, "Env# Mix", Percent(100));
  env.Add(kEnvIds.attackPower, "Env# Atk Pow", SignedAmount(0));
  env.Add(kEnvIds.decayPower, "Env# Dec Pow", SignedAmount(0));
  env.Add(kEnvIds.releasePower, "Env# Rel Pow", SignedAmount(0));
  env.Add(kEnvIds.keyTrack, "Env# KeyTrack", SignedAmount(0));
  env.Add(kEnvIds.loopAmount, "Env# Loop Amt", Amount(1));
}

void DefineExtraStages(const Member& env) {
  env.Add(kEnvIds.delay, "Env# Delay", Time(0, 0, 2000));
  env.Add(kEnvIds.attack, "Env# Attack", Time(5, 0.5, 5000));
  env.Add(kEnvIds.hold, "Env# Hold", Time(0, 0, 2000));
  env.Add(kEnvIds.decay, "Env# Decay", Time(150, 0, 5000));
  // Sustain is stored here as 0.7 and only displayed as a percentage, while the main envelopes
  // store 61.8 on a scale of 0 to 100.
  env.Add(kEnvIds.sustain, "Env# Sustain", Shown(ParamDisplay::Percent, Amount(0.7)));
  env.Add(kEnvIds.release, "Env# Release", Time(250, 0, 10000));
  env.Add(kEnvIds.mix, "Env# Mix", Shown(ParamDisplay::Percent, Amount(1)));
  env.Add(kEnvIds.attackPower, "Env# AtkPow", SignedAmount(0));
  env.Add(kEnvIds.decayPower, "Env# DecPow", SignedAmount(0));
  env.Add(kEnvIds.releasePower, "Env# RelPow", SignedAmount(0));
  env.Add(kEnvIds.keyTrack, "Env# KeyTrk", SignedAmount(0));
  env.Add(kEnvIds.loopAmount, "Env# LoopAmt", Amount(1));

  // Voicing ids lie outside the family, so they are looked up by hand: index 3 minus 3 picks
  // kEnv4Voicing. With three entries, the array covers indices 3 to 5, and a seventh envelope
  // would read past its end.
  constexpr std::array kVoicings{kEnv4Voicing, kEnv5Voicing, kEnv6Voicing};
  env.Add(kVoicings[env.Index() - kNumMainEnvelopes], "Env# Voicing", Choice({"Per-Voice", "Global"}));
}

void DefineModes(const Member& env) {
  env.Add(kEnvIds.mode, "Env# Mode", Choice({"DAHDSR", "MultiPoint"}));
  env.Add(kEnvIds.loop, "Env# Loop", Switch(kOff));
  env.Add(kEnvIds.retrig, "Env# Retrig", Choice({"Retrig", "Legato"}));
  env.Add(kEnvIds.sync, "Env# Sync", Choice(EnvelopeSyncNames()));
  env.Add(kEnvIds.polarity, "ENV# Polarity", Choice({"Unipolar", "Bipolar"}));
}

}  // namespace

void DefineEnvelopeParams(TableBuilder& table) {
  for (const Member& env : table.Members(kEnvIds.kCount)) {
    if (env.Index() < kNumMainEnvelopes) {
      DefineMainStages(env);
    } else {
      DefineExtraStages(env);
    }
    DefineModes(env);
  }
}

}  // namespace param_table
