#pragma once

#include <memory>

namespace platform {

/// How busy the graphics processor's engines that this process uses are. The system's counter is opened on the
/// first reading and tried only once. Editor thread.
class GpuLoad {
 public:
  GpuLoad();
  ~GpuLoad();
  GpuLoad(const GpuLoad&) = delete;
  GpuLoad& operator=(const GpuLoad&) = delete;

  /// The busiest engine in per cent, 0 to 100, read at most every 700 ms; a failed reading keeps the last one. -1
  /// where the system offers no such counter.
  double Read();

 private:
  struct Counter;
  std::unique_ptr<Counter> counter_;
  bool tried_ = false;
};

}  // namespace platform
