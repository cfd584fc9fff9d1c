#pragma once

#include <array>

#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable_source.h"

/// The built-in waves as tables, shared by the whole process. Any other index plays entry 0, the sine.
class BuiltinWavetables final : public WavetableSource {
 public:
  /// The first call builds the tables: not for the audio thread.
  static BuiltinWavetables& Instance();

  WavetableRef Find(int index) override;

 private:
  BuiltinWavetables();

  std::array<WavetableRef, kFirstFileWave> tables_;
};
