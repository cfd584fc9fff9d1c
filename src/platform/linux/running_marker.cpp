/*
 * Holds a shared lock on a file in the user's runtime folder while the marker lives; without such
 * a folder it does nothing.
 */
#include "platform/running_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {

struct RunningMarker::Native {
  int file = -1;
};

RunningMarker::RunningMarker() : native_(std::make_unique<Native>()) {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (!folder || folder[0] != '/') return;
  const std::string path = std::string(folder) + "/OstraluneRunning";
  native_->file = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Shared, so several markers can hold it at once.
  if (native_->file >= 0) flock(native_->file, LOCK_SH | LOCK_NB);
}

RunningMarker::~RunningMarker() {
  if (native_->file >= 0) close(native_->file);
}

}  // namespace platform
