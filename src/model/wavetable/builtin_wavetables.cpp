#include "model/wavetable/builtin_wavetables.h"

BuiltinWavetables& BuiltinWavetables::Instance() {
  static BuiltinWavetables instance;
  return instance;
}

BuiltinWavetables::BuiltinWavetables() {
  for (int index = 0; index < kFirstFileWave; ++index)
    if (IsBuiltinWave(index)) tables_[index] = std::make_shared<const Wavetable>(BuiltinWaveFrames(index));
}

WavetableRef BuiltinWavetables::Find(int index) {
  const bool present = index >= 0 && index < kFirstFileWave && tables_[index];
  return tables_[present ? index : 0];
}
