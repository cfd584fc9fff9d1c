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
