#pragma once

#include "model/params/param_ids.h"

namespace editor {

class ParamEdits;

/// How an LFO starts. It has no parameter of its own: three of the LFO's switches hold it.
enum class LfoTrigger { Free, Retrig, Envelope, Transport };
inline constexpr int kLfoTriggerCount = 4;
inline constexpr const char* kLfoTriggerTexts[kLfoTriggerCount] = {"Free", "Retrig", "Envelope", "Transport"};

/// The trigger that the switches give: Transport first, then a one-shot Mode (Envelope), then Retrig.
LfoTrigger LfoTriggerOf(bool retrig, bool oneShot, bool transport);
LfoTrigger LfoTriggerOf(const ParamEdits& params, int lfo);
/// Writes Retrig, Mode and Transport of LFO 0..7, each its own gesture, all three closed together.
void SetLfoTrigger(ParamEdits& params, int lfo, LfoTrigger trigger);

}  // namespace editor
