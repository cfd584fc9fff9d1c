/*
 * Builds each built-in table once, under a lock, into a cache for the whole process; the singleton
 * copies all of its references at construction, so `Find` needs no lock.
 */
#include "model/wavetable/builtin_wavetables.h"

#include <mutex>

WavetableRef BuiltinWavetable(int index) {
  static std::mutex mutex;
  static std::array<WavetableRef, kFirstFileWave> tables;
  // Must precede the array access: 22, 95 or -1 all become 0.
  if (!IsBuiltinWave(index)) index = 0;
  const std::lock_guard lock(mutex);
  if (!tables[index]) tables[index] = std::make_shared<const Wavetable>(BuiltinWaveFrames(index));
  return tables[index];
}

BuiltinWavetables& BuiltinWavetables::Instance() {
  static BuiltinWavetables instance;
  return instance;
}

BuiltinWavetables::BuiltinWavetables() {
  for (int index = 0; index < kFirstFileWave; ++index) tables_[index] = BuiltinWavetable(index);
}

WavetableRef BuiltinWavetables::Find(int index) { return tables_[index >= 0 && index < kFirstFileWave ? index : 0]; }
