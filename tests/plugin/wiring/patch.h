#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/params/param_ids.h"
#include "model/routes/mod_route.h"

class Ostralune;

namespace test {

struct Setting {
  ParamId id;
  double value;
};

/// How the keys are played. Every phrase has overlapping and repeated notes, and moves the wheels and the pressure.
enum class Playing {
  Plain,
  Slow,   ///< Four times as long.
  Mpe,    ///< On a member channel.
  Pedal,  ///< With the sustain pedal.
  Pad,    ///< With a tone pad held.
};

/// A small sound, on top of the default one.
struct Patch {
  std::vector<Setting> settings;
  std::vector<Setting> moves;  ///< Made while the first notes are held.
  std::vector<ModRoute> routes;
  /// Each loads something that is no parameter.
  std::vector<void (*)(Ostralune&)> content;
  Playing playing = Playing::Plain;
  bool input = false;  ///< A sung line arrives at the audio input.
};

/// Both in one; where they disagree the second holds.
Patch operator+(Patch patch, const Patch& more);
Patch With(std::vector<Setting> settings);
Patch Moving(Setting move);
Patch Routed(ModSourceId source, ModDestId destination, float amount = 0.5f);
Patch Loaded(void (*load)(Ostralune&));
Patch Played(Playing playing);
Patch WithInput();

/// Parameters, given one by one or as runs of neighbours. Retired ones are left out.
struct ParamRun {
  ParamRun(ParamId only) : first(only), last(only) {}
  ParamRun(ParamId from, ParamId to) : first(from), last(to) {}

  ParamId first, last;
};
std::vector<ParamId> Expand(const std::vector<ParamRun>& runs);

/// Parameters that belong together. Each of them, and its destination, must matter in the patch or in one of its
/// variants.
struct Family {
  std::string name;
  std::vector<ParamRun> params;
  Patch patch;
  std::vector<Patch> variants = {};  ///< Each is added to `patch`.
  /// Those that belong to no parameter.
  std::vector<ModDestId> destinations = {};
};

using Families = std::vector<Family>;

void AddVoiceFamilies(Families& families);
void AddModulatorFamilies(Families& families);
void AddPlayingFamilies(Families& families);
void AddEffectFamilies(Families& families);
void AddSamplerFamilies(Families& families);

}  // namespace test
