#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../child_process.h"
#include "base/text.h"
#include "support/temp_folder.h"

namespace test {

/// A JACK server of the test's own, with a dummy sound card of two channels each way at 48 kHz, which this process
/// and the programs it starts find by default.
class JackServer {
 public:
  explicit JackServer(const std::string& logPath) {
    // JACK keeps a short machine-wide list of servers and takes back only an entry whose name comes again, so every
    // run uses the same name, one run at a time.
    lock_ = open((std::filesystem::temp_directory_path() / "ostralune-jack-test.lock").c_str(),
                 O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) throw std::runtime_error("the JACK servers' lock cannot be had");
    SetEnvironment("JACK_DEFAULT_SERVER", kName);
    // In synchronous mode with a long timeout the server waits for late clients, so a busy machine loses no samples.
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"jackd", "-n", kName, "--no-realtime", "--sync",
                                                                       "-t", "5000", "-d", "dummy", "-r", "48000"},
                                              logPath);
  }
  ~JackServer() {
    process_.reset();
    RemoveSemaphores();
    close(lock_);
  }

  /// Ends the server as a user would (SIGTERM) or as a crash would (SIGKILL), and waits until it is gone.
  void Stop(bool crash) { crash ? process_->Kill() : (void)process_->Stop(); }

 private:
  static constexpr char kName[] = "ostralune-test";

  /// A server that ends before its clients leaves these behind.
  static void RemoveSemaphores() {
    std::error_code ignored;
    for (const auto& file : std::filesystem::directory_iterator("/dev/shm", ignored))
      if (ContainsIgnoreCase(file.path().string(), std::string("_") + kName + "_"))
        std::filesystem::remove(file, ignored);
  }

  int lock_ = -1;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace test
