#include "plugin/params/chosen_wavetables.h"

#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"

namespace {

void AskForEach(const ParamValues& values, WavetableSource& library, WavetableRef (WavetableSource::*ask)(int)) {
  for (const ParamId id : kOscIds.wave)
    if (const int index = values.GetInt(id); index != kEditorLiveWave) (library.*ask)(index);
}

}  // namespace

void LoadChosenWavetables(const ParamValues& values, WavetableSource& library) {
  AskForEach(values, library, &WavetableSource::Load);
}

void TouchChosenWavetables(const ParamValues& values, WavetableSource& library) {
  AskForEach(values, library, &WavetableSource::Find);
}
