#include <unistd.h>

#include "app/cpu_check.h"

namespace {

void CheckCpu(int, char**, char**) {
  if (app::CpuIsSupported()) return;
  constexpr char kMessage[] = OSTRALUNE_CPU_MESSAGE "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

// The loader runs this section before any constructor, those of the libraries included.
[[gnu::used, gnu::section(".preinit_array")]] constexpr auto kFirstOfAll = CheckCpu;

}  // namespace
