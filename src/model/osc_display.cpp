#include "model/osc_display.h"

#include "dsp/scalar.h"
#include "model/params/param_families.h"
#include "model/routes/param_dests.h"

using kvnode::Clamp01;

OscDisplay ReadOscDisplay(const ParamValues& values, const EngineReadouts& readouts, int osc) {
  constexpr float kDegreesPerCycle = 360;
  const auto modulated = [&](ParamId id, float fullScale = 1) {
    return values.GetFloat(id) / fullScale + readouts.destinations[Index(ModDestForParam(id))].offset;
  };
  return {.wtPosition = WtPositionForDisplay(values, osc, modulated(kOscIds.wtPos[osc])),
          .phase = kvnode::Fraction(modulated(kOscIds.phase[osc], kDegreesPerCycle)),
          .shapeAmount = Clamp01(modulated(kOscIds.shapeAmount[osc])),
          .shape = values.GetInt(kOscIds.shape[osc])};
}

float WtPositionForDisplay(const ParamValues& values, int osc, float position) {
  const float start = values.GetFloat(kOscIds.wtStart[osc]), end = values.GetFloat(kOscIds.wtEnd[osc]);
  return Clamp01(kvnode::Lerp(start, end, Clamp01(position)));
}
