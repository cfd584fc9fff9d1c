#pragma once

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "../child_process.h"
#include "platform/user_folders.h"
#include "support/temp_folder.h"

namespace test {

/// A PulseAudio server of the test's own, with one silent output at 48 kHz, which this process finds while it lives.
class PulseServer {
 public:
  PulseServer(const TempFolder& folder, const std::string& name)
      : previous_(platform::EnvironmentValue(kVariable).value_or("")) {
    const std::string home = folder / name;
    folder.Write(name + "/log", "");
    const std::string socket = home + "/socket";
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"env", "HOME=" + home, "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home,
                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/none", "pulseaudio", "-n",
                                 "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                                 "--log-target=file:" + home + "/log", "-L",
                                 "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                                 "module-null-sink sink_name=silent rate=48000 norewinds=1"},
        home + "/log");
    const std::string ready = "pactl --server='unix:" + socket + "' list short sinks 2>/dev/null | grep -q silent";
    if (!Eventually([&] { return std::system(ready.c_str()) == 0; }))
      throw std::runtime_error("PulseAudio did not start");
    SetEnvironment(kVariable, "unix:" + socket);
  }
  /// At once, for a server held still would not hear a request to end.
  ~PulseServer() {
    Kill();
    SetEnvironment(kVariable, previous_);
  }

  /// Holds the server still, as a server that hangs would be.
  void Pause() { process_->Signal(SIGSTOP); }
  /// Ends it as a crash would, and waits until it is gone.
  void Kill() { process_->Kill(); }

 private:
  static constexpr char kVariable[] = "PULSE_SERVER";

  std::string previous_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace test
