#include "platform/gpu_load.h"

namespace platform {

// The graphics drivers of Linux publish no per-process load that every one of them keeps.
struct GpuLoad::Counter {};

GpuLoad::GpuLoad() = default;
GpuLoad::~GpuLoad() = default;

double GpuLoad::Read() { return -1; }

}  // namespace platform
