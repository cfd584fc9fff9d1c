#include <malloc.h>

#include <csignal>
#include <cstdio>

#include "app/command_line.h"
#include "app/frame_pacer.h"
#include "app/linux/main_window.h"
#include "app/screenshot.h"
#include "app/system_devices.h"
#include "files/library/session_lock.h"
#include "platform/crash_notice.h"
#include "plugin/make_plug.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

/// Drawn before the audio devices are opened, which may take seconds.
constexpr int kFramesBeforeAudio = 3;

std::atomic<bool> stopSignalled = false;

/// Ctrl+C and logging out end the program as Quit does, so that they do not count as a crash. A second one kills it.
void HandleSignals() {
  struct sigaction action = {};
  action.sa_handler = [](int) { stopSignalled = true; };
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  // A sound server that dies leaves a broken socket behind.
  std::signal(SIGPIPE, [](int) {});
}

/// Something to do at a steady rate. What is missed is not made up for.
struct Beat {
  Clock::duration interval;
  Clock::time_point next = Clock::now();

  bool IsDue() {
    const Clock::time_point now = Clock::now();
    if (now < next) return false;
    next = std::max(next + interval, now);
    return true;
  }
};

/// Until the window closes, or until both the time and the number of frames are reached.
void RunLoop(AppHost& host, MainWindow& window, Clock::time_point until = Clock::time_point::max(), int frames = 0) {
  Beat idle{kIdleInterval};
  FramePacer frame(Clock::now());
  while (!window.QuitRequested() && !stopSignalled && (Clock::now() < until || frames > 0)) {
    if (idle.IsDue()) host.Tick();
    // The server is asked only when the windows are due.
    if (frame.Next() <= Clock::now() && frame.IsDue(Clock::now(), window.InputWaiting())) {
      window.Pump();
      --frames;
    }
    const Clock::time_point next = std::min(idle.next, frame.Next());
    if (!frame.TakesInputAtOnce(Clock::now()))
      std::this_thread::sleep_until(next);
    else if (window.WaitForInput(next))
      frame.InputCame(Clock::now());
  }
}

/// The window's renderer takes and frees some megabytes of the main heap in blocks of 64 KB at each frame. Grown and
/// given back 192 KB at a time, the heap then changes size hundreds of times a frame, and each change waits for the
/// process's memory map, which the threads that decode an instrument change and fault pages into all the while: a
/// frame drawn during a load took up to twice its time. Kept 4 MB ahead, the heap changes size a few times a frame.
/// Blocks from 512 KB on (a sample's frames among them) are mapped on their own and go back to the system when freed,
/// near where the allocator would otherwise come to on its own. A frame that draws the whole window takes some tens of
/// megabytes: given back after it down to the 4 MB ahead, they were faulted in again page by page by the next such
/// frame, a third of its time: so the heap keeps up to 64 MB free at its top before it gives any back.
void KeepHeapAheadOfFrames() {
  constexpr int kHeapAhead = 4 << 20, kMappedFrom = 512 << 10, kKeptFree = 64 << 20;
  mallopt(M_TOP_PAD, kHeapAhead);
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return 1;
}

int Run(const CommandLine& line) {
  const platform::CrashNotice crashNotice(CrashReportPath());
  SystemDevices devices;
  // A screenshot shows the program as it first starts, and changes nothing for the next run.
  const std::string soundPath = line.screenshotPath.empty() ? DefaultSoundPath() : std::string();
  AppHost host(devices, {MakePlug, DefaultSettingsPath(), line.noIo, soundPath});
  MainWindow window(host);
  if (!window.Open()) return Fail(NoWindowNotice().text);
  if (!line.screenshotPath.empty()) {
    RunLoop(host, window, Clock::now() + kScreenshotDelay, kScreenshotFrames);
    // Run by a script, not a person: the exit status alone tells that no picture was saved.
    return window.Capture(line.screenshotPath) ? 0 : 1;
  }
  host.onNotice = [&](const Notice& notice) {
    std::fprintf(stderr, "%s: %s\n", notice.title.c_str(), notice.text.c_str());
    window.Show(notice);
  };
  // The window shows itself, and the question it may open with, at once: keys typed meanwhile wait for it.
  RunLoop(host, window, Clock::now(), kFramesBeforeAudio);
  host.TryToChangeAudio();
  RunLoop(host, window);
  return 0;
}

}  // namespace
}  // namespace app

int main(int count, char** arguments) {
  app::KeepHeapAheadOfFrames();
  app::HandleSignals();
  try {
    return app::Run(app::ParseCommandLine(std::vector<std::string>(arguments + std::min(count, 1), arguments + count)));
  } catch (const std::exception& error) {
    return app::Fail(error.what());
  }
}
