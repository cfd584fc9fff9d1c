#include "support/ui/display.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <malloc.h>
#include <sys/resource.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace test {

void* GlFunction(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void HoldDisplay() {
  constexpr int kAttempts = 20;
  static Display* held = nullptr;
  for (int attempt = 0; attempt < kAttempts && !held; ++attempt) {
    held = XOpenDisplay(nullptr);
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The virtual screen has no window manager to leave room for panels.
std::pair<int, int> WorkAreaSize() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {0, 0};
  const std::pair size(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
  XCloseDisplay(display);
  return size;
}

ProcessUsage MeasureProcessUsage() {
  ProcessUsage usage;
  long long pages = 0, residentPages = 0;
  // Freed blocks that the allocator keeps in its per-thread arenas are no leak; hand them back before counting.
  malloc_trim(0);
  if (std::ifstream("/proc/self/statm") >> pages >> residentPages)
    usage.residentBytes = residentPages * sysconf(_SC_PAGESIZE);
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++usage.handles;
  return usage;
}

long long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

}  // namespace test
