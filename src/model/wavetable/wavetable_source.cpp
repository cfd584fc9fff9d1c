#include "model/wavetable/wavetable_source.h"

#include "model/wavetable/builtin_wavetables.h"

OscillatorWavetables::OscillatorWavetables() : library_(&BuiltinWavetables::Instance()) {}

WavetableRef OscillatorWavetables::ResolveOscillatorTable(int oscillator, int index) const {
  if (index == kEditorLiveWave)
    if (WavetableRef table = userTables_[oscillator].Get()) return table;
  return library_->Find(index);
}
