#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"

/// A saved sound, and how many keys are held on it from note 48 up.
struct Workload {
  std::string name;
  Bytes state;
  int notes = 0;
};

Workload IdleWorkload();
Workload OneSawWorkload();
/// Three saws through a low-pass.
Workload UnisonWorkload(int unison, int notes = 16);
Workload EffectsWorkload();
Workload ModulatedWorkload();
/// Its sample is written into the folder.
Workload SamplerWorkload(const std::string& folder);

// Sounds made from Init as a user makes them, each beside the same sound with the sources that it leaves silent
// switched off, which is what they should cost.
/// Sampler On, a sample loaded and OSC 1 turned down to 0; OSC 2 and 3 stay on at level 0, as Init leaves them.
Workload InitSamplerWorkload(const std::string& folder, bool oscillatorsOff = false);
/// Init's first oscillator turned to a saw, through Init's filter.
Workload InitSawWorkload(bool silentOscillatorsOff = false);
