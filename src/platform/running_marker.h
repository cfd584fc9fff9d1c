#pragma once

#include <memory>

namespace platform {

/// Shows other processes, such as an installer, that the synthesizer is in use for as long as it exists.
///
/// On Windows it is the named mutex "OstraluneRunning", on Linux a shared lock on the file of that name in the user's
/// runtime folder. Nothing depends on it, so a marker that cannot be set is simply absent.
class RunningMarker {
 public:
  RunningMarker();
  ~RunningMarker();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace platform
