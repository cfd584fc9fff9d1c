#pragma once

#include <array>

#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable_source.h"

/// The table of a built-in wave, shared by the whole process; the sine for any other index. Built on its first use,
/// which takes up to some 10 ms: any thread but the audio thread.
WavetableRef BuiltinWavetable(int index);

/// Serves the built-in waves to an engine that has no library, and so nobody to load them on request.
class BuiltinWavetables final : public WavetableSource {
 public:
  /// The first call builds all the tables: not for the audio thread.
  static BuiltinWavetables& Instance();

  WavetableRef Find(int index) override;

 private:
  BuiltinWavetables();

  std::array<WavetableRef, kFirstFileWave> tables_;
};
