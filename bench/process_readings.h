#pragma once

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <vector>

// What the bench reads of its own process: clocks and resident memory.

/// Seconds on the clock: `CLOCK_MONOTONIC`, or the processor time of the thread or the process.
inline double Now(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

inline double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

inline double ResidentMegabytes() {
  double allPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> allPages >> residentPages;
  return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}
