/*
 * Makes one library call for the wavetable index of each oscillator; the three functions differ
 * only in which call that is.
 */
#include "plugin/params/chosen_wavetables.h"

#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"

namespace {

// A template because the member pointer belongs to WavetableSource in two cases and to
// WavetableLibrary in the third.
template <class Library>
void AskForEach(const ParamValues& values, Library& library, WavetableRef (Library::*ask)(int)) {
  // An oscillator on kEditorLiveWave is passed over, and two oscillators with the same index ask
  // twice.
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

void ReadChosenWavetablesUnlessBusy(const ParamValues& values, WavetableLibrary& library) {
  AskForEach(values, library, &WavetableLibrary::LoadUnlessBusy);
}
