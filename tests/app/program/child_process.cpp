/*
 * Asks a condition every 20 ms until it holds or 60 seconds have passed.
 */
#include "child_process.h"

#include <thread>

namespace test {

bool Eventually(const std::function<bool()>& condition) {
  using namespace std::chrono;
  for (const auto deadline = steady_clock::now() + 60s; !condition(); std::this_thread::sleep_for(20ms))
    if (steady_clock::now() > deadline) return false;
  return true;
}

}  // namespace test
