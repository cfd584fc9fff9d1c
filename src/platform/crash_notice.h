#pragma once

#include <string>

namespace platform {

/// While it lives, a crash of the process writes one line to a file and then goes to whoever handled crashes before.
/// One at a time.
class CrashNotice {
 public:
  /// An empty or overlong path writes no notice.
  explicit CrashNotice(const std::string& path);
  CrashNotice(const CrashNotice&) = delete;
  CrashNotice& operator=(const CrashNotice&) = delete;
  ~CrashNotice();
};

}  // namespace platform
