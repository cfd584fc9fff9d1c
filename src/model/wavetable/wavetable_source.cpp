/*
 * Picks what an oscillator plays: its own published table for kEditorLiveWave, or the library's if
 * that cell is empty or the index another.
 */
#include "model/wavetable/wavetable_source.h"

#include "model/wavetable/builtin_wavetables.h"

OscillatorWavetables::OscillatorWavetables(WavetableSource* library)
    : library_(library ? library : &BuiltinWavetables::Instance()) {}

WavetableRef OscillatorWavetables::ResolveOscillatorTable(int oscillator, int index) const {
  if (index == kEditorLiveWave)
    if (WavetableRef table = userTables_[oscillator].Get()) return table;
  return library_->Find(index);
}
