#pragma once

#include <string>

/// A file that says that this process is using the synthesizer; one that outlives its process tells of a crash.
/// Instances share one through `SharedService`. Without a writable folder there is simply none.
class SessionLock {
 public:
  SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;
  ~SessionLock();

 private:
  std::string path_;
};

/// Whether a process ended without removing its lock file. Such files are removed, so each is reported once.
bool ScanStaleSessionLocks();

/// Where a crash leaves its notice.
std::string CrashReportPath();
/// The notice of the last crash, which is then deleted; empty when there is none.
std::string ReadLastCrashInfo();
