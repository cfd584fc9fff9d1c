#pragma once

#include <utility>

namespace test {

/// Call before opening windows. Xvfb restarts whenever its last client leaves and refuses new ones meanwhile, so this
/// waits for it and then keeps one connection until the process ends.
void HoldDisplay();

/// An OpenGL function of the current context that the window's own drawing does not look up; null where there is none.
void* GlFunction(const char* name);

/// The width and height of the primary monitor's work area, in pixels.
std::pair<int, int> WorkAreaSize();

/// What the process holds of the system: its resident memory and its open files or handles.
struct ProcessUsage {
  long long residentBytes = 0;
  int handles = 0;
};
ProcessUsage MeasureProcessUsage();
/// The page faults the process has taken so far, that find the page in memory as well as those that read it in.
long long PageFaults();

#if defined(__SANITIZE_ADDRESS__)
#define OSTRALUNE_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTRALUNE_TEST_ADDRESS_SANITIZER 1
#endif
#endif
/// False under AddressSanitizer, which keeps freed blocks in a quarantine of a few hundred megabytes before it reuses
/// them, so that resident memory grows with no leak. Its leak check at the end stands in there.
#ifdef OSTRALUNE_TEST_ADDRESS_SANITIZER
constexpr bool kResidentMemoryShowsLeaks = false;
#else
constexpr bool kResidentMemoryShowsLeaks = true;
#endif
/// False there too: its allocator serves new blocks from memory it already holds, so what resident memory grows by
/// says little of what was allocated.
constexpr bool kResidentMemoryShowsSizes = kResidentMemoryShowsLeaks;

}  // namespace test
