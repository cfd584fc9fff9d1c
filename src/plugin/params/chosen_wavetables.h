#pragma once

#include "model/params/param_values.h"
#include "model/wavetable/wavetable_source.h"

/// Has the library load the tables that the three oscillators are set to, and waits for it. Any thread that may wait.
void LoadChosenWavetables(const ParamValues& values, WavetableSource& library);

/// Tells the library that they are still wanted, also while no note plays them. Any thread.
void TouchChosenWavetables(const ParamValues& values, WavetableSource& library);
