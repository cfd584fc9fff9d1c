#pragma once

#include <string>

namespace platform {

/// While it lives, a crash of the process writes one line to a file and then goes to whoever handled crashes before.
/// Any number may live at once: the first installs the handler and takes the path, the last puts back the one that was
/// there before, unless another came after it. Not for the audio thread.
class CrashNotice {
 public:
  /// An empty or overlong path writes no notice.
  explicit CrashNotice(const std::string& path);
  CrashNotice(const CrashNotice&) = delete;
  CrashNotice& operator=(const CrashNotice&) = delete;
  ~CrashNotice();
};

}  // namespace platform
