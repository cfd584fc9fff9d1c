#pragma once

namespace test {

/// The page faults that the calling thread has met so far (on Windows, which counts them per process, the process's):
/// each is a wait for the system, which the audio thread must not meet in a block.
long long ThreadPageFaults();

/// Whether the system counts them here: some that run Windows programs count none, and a test of none met then shows
/// nothing, so it is skipped rather than passed.
bool PageFaultsCounted();

}  // namespace test
