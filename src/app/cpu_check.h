#pragma once

// This runs before the C and C++ run-times are set up, on processors that cannot run the rest of the program. It is
// compiled for plain x86-64, and must call no inline function that other files use too: the linker may keep their copy.

#define OSTRALUNE_CPU_MESSAGE                                          \
  "Ostralune requires a processor with AVX2 and FMA3 support\n"        \
  "(Intel Haswell 2013 or newer, AMD Excavator / Ryzen or newer).\n\n" \
  "This computer's processor does not provide these instructions."

namespace app {

/// Whether the processor has the instructions of x86-64-v3, and the system saves their registers.
bool CpuIsSupported();

}  // namespace app
