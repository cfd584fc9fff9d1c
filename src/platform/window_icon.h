#pragma once

#include <cstdint>
#include <memory>

namespace platform {

/// The icon of this module on the host's window around an editor, for as long as it lives; then the host's icons come
/// back, unless the host has set others meanwhile. Only where that window is the host's plug-in window: on Windows an
/// owned top-level window, on X11 a top-level window that is transient for another.
class HostWindowIcon {
 public:
  /// Null when the environment has KVX_HOSTICON_OFF (with any value), when `window` has no such host window, or when
  /// the icon cannot be loaded.
  static std::unique_ptr<HostWindowIcon> Install(uintptr_t window);
  virtual ~HostWindowIcon() = default;
};

/// Gives the top-level window around `window` the program's icon `resource`, large and small. On Linux the program's
/// frame window carries its icon from the start, and this does nothing.
void SetProgramWindowIcon(uintptr_t window, int resource);

}  // namespace platform
