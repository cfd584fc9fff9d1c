#include <windows.h>
// These two need the one above.
#include <commctrl.h>
#include <shellapi.h>

#include "app/command_line.h"
#include "app/system_devices.h"
#include "app/windows/main_window.h"
#include "app/windows/resource_ids.h"
#include "files/library/session_lock.h"
#include "platform/crash_notice.h"
#include "platform/windows/wide_text.h"
#include "plugin/make_plug.h"

namespace app {
namespace {

constexpr DWORD kRetryMs = 10;

/// Split as the system splits them, so that a quoted path may hold spaces.
std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(platform::FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

/// Where the system knows no such thing, it stretches the window itself.
void FollowEachMonitorsDpi() {
  using Setter = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  void* address =
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"));
  if (address) reinterpret_cast<Setter>(address)(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

/// Returns the exit code. Every dialog but the main window is modal, and has a loop of its own.
int RunMessageLoop(HWND window) {
  const HACCEL accelerators = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG message = {};
  while (const BOOL result = GetMessageW(&message, nullptr, 0, 0)) {
    if (result == -1) {
      Sleep(kRetryMs);
    } else if (!TranslateAcceleratorW(window, accelerators, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

int Run(const CommandLine& line) {
  const platform::CrashNotice crashNotice(CrashReportPath());
  SystemDevices devices;
  // A screenshot shows the program as it first starts, and changes nothing for the next run.
  const std::string soundPath = line.screenshotPath.empty() ? DefaultSoundPath() : std::string();
  AppHost host(devices, {MakePlug, DefaultSettingsPath(), line.noIo, soundPath});
  MainWindow window(host, line.screenshotPath);
  if (!window.Open()) {
    if (line.screenshotPath.empty()) ShowNotice(nullptr, NoWindowNotice());
    return 1;
  }
  host.onNotice = [&](const Notice& notice) { ShowNotice(window.Handle(), notice); };
  host.TryToChangeAudio();
  return RunMessageLoop(window.Handle());
}

}  // namespace
}  // namespace app

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitCommonControls();
  app::FollowEachMonitorsDpi();
  try {
    return app::Run(app::ParseCommandLine(app::Arguments()));
  } catch (const std::exception&) {
    return 1;
  }
}
