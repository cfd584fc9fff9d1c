/*
 * Works out what an oscillator's display shows by adding the engine's current modulation offsets
 * to the knob values. Wavetable position and shape amount are clamped, whereas phase wraps round.
 */
#include "model/osc_display.h"

#include "dsp/scalar.h"
#include "model/params/param_families.h"
#include "model/routes/param_dests.h"

using kvnode::Clamp01;

OscDisplay ReadOscDisplay(const ParamValues& values, const EngineReadouts& readouts, int osc) {
  const auto offset = [&](ParamId id) { return readouts.destinations[Index(ModDestForParam(id))].offset; };
  const auto modulated = [&](ParamId id) { return values.GetFloat(id) + offset(id); };
  const ParamId phase = kOscIds.phase[osc];
  return {.wtPosition = WtPositionForDisplay(values, osc, modulated(kOscIds.wtPos[osc])),
          .phase = OscPhaseForDisplay(values.GetFloat(phase), offset(phase)),
          .shapeAmount = Clamp01(modulated(kOscIds.shapeAmount[osc])),
          .shape = values.GetInt(kOscIds.shape[osc])};
}

float OscPhaseForDisplay(float degrees, float offset) {
  constexpr float kDegreesPerCycle = 360;
  // The offset is already in cycles, so only the degrees are divided: 270 degrees with an offset
  // of 0.5 gives 1.25, shown as 0.25.
  return kvnode::Fraction(degrees / kDegreesPerCycle + offset);
}

float WtPositionForDisplay(const ParamValues& values, int osc, float position) {
  const float start = values.GetFloat(kOscIds.wtStart[osc]), end = values.GetFloat(kOscIds.wtEnd[osc]);
  // Clamping the position first keeps modulation within the start and end: 0.2 to 0.6 at 0.5 gives
  // 0.4.
  return Clamp01(kvnode::Lerp(start, end, Clamp01(position)));
}
