#pragma once

#include <string>

#include "base/bytes.h"
#include "platform/crash_notice.h"

/// Where a crash leaves its notice.
std::string CrashReportPath();
/// The notice of the last crash, which is then deleted; empty when there is none.
std::string ReadLastCrashInfo();
/// The text of a crash notice's bytes, cut to the longest that a notice may be.
std::string CrashInfoFromNotice(ByteSpan notice);

/// A file that says that this process is using the synthesizer; one that outlives its process tells of a crash. While
/// it lives, a crash also leaves its notice, in the plug-in as in the standalone program: a host that goes down with
/// the synthesizer is told of at the next start like a crash of the program. Instances share one through
/// `SharedService`. Without a writable folder there is simply no file. Its making also clears the user data folder of
/// what saves that were killed left behind.
class SessionLock {
 public:
  SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;
  ~SessionLock();

 private:
  std::string path_;
  const platform::CrashNotice crashNotice_{CrashReportPath()};
};

/// Whether a process ended without removing its lock file. Such files are removed, so each is reported once.
bool ScanStaleSessionLocks();
