#pragma once

#include <chrono>

namespace test {

/// The processor time that the calling thread has used so far. Unlike the wall clock, it stands still while a busy
/// machine keeps the thread waiting, so a bound on it holds under any load: it measures the work the thread did.
std::chrono::nanoseconds ThreadTime();

}  // namespace test
