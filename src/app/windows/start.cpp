#include <windows.h>

#include "app/cpu_check.h"

extern "C" int WinMainCRTStartup(void* process);

/// The image's entry point, ahead of the run-time's own.
extern "C" int CheckCpuAndStart(void* process) {
  if (!app::CpuIsSupported()) {
    MessageBoxW(nullptr, L"" OSTRALUNE_CPU_MESSAGE, L"Ostralune", MB_OK | MB_ICONERROR);
    ExitProcess(1);
  }
  return WinMainCRTStartup(process);
}
