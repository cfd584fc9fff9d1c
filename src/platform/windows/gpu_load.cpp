/*
 * Measures how busy this process keeps the GPU, in percent, through the performance counters of
 * Windows. The first `GpuLoad::Read` opens the counter, and if that fails every later call gives
 * -1 without trying again. `Counter::Read` keeps its last value and takes a new one at most every
 * 700 ms once it has one.
 */
#include "platform/gpu_load.h"

#include <windows.h>

#include <pdh.h>
#include <pdhmsg.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr DWORD kReadEveryMs = 700;
constexpr double kMostPercent = 100;

}  // namespace

struct GpuLoad::Counter {
  PDH_HQUERY query = nullptr;
  PDH_HCOUNTER counter = nullptr;
  double last = -1;
  DWORD lastReadMs = 0;

  ~Counter() {
    if (query) PdhCloseQuery(query);
  }

  bool Open() {
    if (PdhOpenQueryW(nullptr, 0, &query) != ERROR_SUCCESS) return false;
    const std::wstring path =
        L"\\GPU Engine(pid_" + std::to_wstring(GetCurrentProcessId()) + L"_*)\\Utilization Percentage";
    // The percentage is worked out between two collections, so the first is made here for `Read`
    // to compare with.
    return PdhAddEnglishCounterW(query, path.c_str(), 0, &counter) == ERROR_SUCCESS &&
           PdhCollectQueryData(query) == ERROR_SUCCESS;
  }

  double Read() {
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    if (last >= 0 && now - lastReadMs < kReadEveryMs) return last;
    lastReadMs = now;
    if (PdhCollectQueryData(query) != ERROR_SUCCESS) return last;
    DWORD bytes = 0, items = 0;
    // A call without a buffer only asks for the size, and `PDH_MORE_DATA` is its normal answer.
    // Without entries for this process the load is 0.
    const PDH_STATUS sized = PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &bytes, &items, nullptr);
    if (sized != static_cast<PDH_STATUS>(PDH_MORE_DATA) || bytes == 0 || items == 0) return last = 0;
    std::vector<std::byte> buffer(bytes);
    auto* values = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
    if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &bytes, &items, values) != ERROR_SUCCESS) return last;
    double busiest = 0;
    for (DWORD i = 0; i < items; ++i) {
      const DWORD status = values[i].FmtValue.CStatus;
      if (status == PDH_CSTATUS_VALID_DATA || status == PDH_CSTATUS_NEW_DATA)
        busiest = std::max(busiest, values[i].FmtValue.doubleValue);
    }
    // The busiest engine counts, not the sum: 30 and 50 percent give 50.
    return last = std::min(busiest, kMostPercent);
  }
};

GpuLoad::GpuLoad() = default;
GpuLoad::~GpuLoad() = default;

double GpuLoad::Read() {
  if (!std::exchange(tried_, true)) {
    counter_ = std::make_unique<Counter>();
    if (!counter_->Open()) counter_.reset();
  }
  return counter_ ? counter_->Read() : -1;
}

}  // namespace platform
