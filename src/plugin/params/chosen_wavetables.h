#pragma once

#include "files/library/wavetable_library.h"
#include "model/params/param_values.h"
#include "model/wavetable/wavetable_source.h"

/// Has the library load the tables that the three oscillators are set to, and waits for it. Any thread that may wait.
void LoadChosenWavetables(const ParamValues& values, WavetableSource& library);

/// Tells the library that they are still wanted, also while no note plays them. Any thread.
void TouchChosenWavetables(const ParamValues& values, WavetableSource& library);

/// Reads them at once unless a read or a scan holds the library, which then reads them on its own thread: the audio
/// thread plays the tables bound before until they come. Never waits.
void ReadChosenWavetablesUnlessBusy(const ParamValues& values, WavetableLibrary& library);
