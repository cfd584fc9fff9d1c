/*
 * Keeps a named mutex open while the object lives; its existence is the signal, and nothing here
 * acquires it.
 */
#include "platform/running_marker.h"

#include <windows.h>

namespace platform {

struct RunningMarker::Native {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"OstraluneRunning");
};

RunningMarker::RunningMarker() : native_(std::make_unique<Native>()) {}

RunningMarker::~RunningMarker() {
  if (native_->mutex) CloseHandle(native_->mutex);
}

}  // namespace platform
