#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

std::uint32_t CurrentProcessId();
std::uint32_t CurrentThreadId();
bool IsProcessRunning(std::uint32_t id);

/// Keeps the user's other processes out until the scope ends. A holder that dies lets go.
class [[nodiscard]] CrossProcessLock {
 public:
  /// Windows locks a kernel object of that name, and Linux the folder, which must exist.
  CrossProcessLock(const std::string& name, const std::string& folder, std::chrono::milliseconds patience);
  CrossProcessLock(const CrossProcessLock&) = delete;
  CrossProcessLock& operator=(const CrossProcessLock&) = delete;
  ~CrossProcessLock();

  /// False when the patience ran out, or the system has no such lock.
  bool Held() const { return held_; }

 private:
  std::intptr_t handle_;
  bool held_ = false;
};

// No shell sees these texts.

/// Opens an https or mailto address in the user's browser or mail program. Any other kind is refused.
bool OpenAddress(const std::string& address);
/// Opens a file of our own making, which has an absolute path, in the user's program for its kind.
bool OpenDocument(const std::string& path);
/// Opens the file manager at a file, which has an absolute path.
bool RevealFile(const std::string& path);

inline bool IsOpenableAddress(const std::string& address) {
  for (const unsigned char c : address)
    if (c <= ' ' || c == '"' || c == 0x7F) return false;
  return address.starts_with("https://") || address.starts_with("mailto:");
}

}  // namespace platform
