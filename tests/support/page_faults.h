#pragma once

namespace test {

/// The page faults that the calling thread has met so far (on Windows, which counts them per process, the process's):
/// each is a wait for the system, which the audio thread must not meet in a block.
long long ThreadPageFaults();

}  // namespace test
