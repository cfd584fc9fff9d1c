#pragma once

#include "model/engine_readouts.h"
#include "model/params/param_values.h"

/// Where the global modulation has moved the settings that an oscillator's display draws.
struct OscDisplay {
  float wtPosition = 0;   ///< 0..1 in the whole table.
  float phase = 0;        ///< Cycles, 0..1.
  float shapeAmount = 0;  ///< 0..1.
  int shape = 0;
};

// Any thread.
OscDisplay ReadOscDisplay(const ParamValues& values, const EngineReadouts& readouts, int osc);

/// The phase, in cycles 0..1, that an oscillator's display draws from: its "Phase" in degrees, moved by a modulation
/// offset in cycles.
float OscPhaseForDisplay(float degrees, float offset);

/// The place in the table that a position of 0..1 stands for within the oscillator's scan window.
float WtPositionForDisplay(const ParamValues& values, int osc, float position);
