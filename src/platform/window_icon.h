#pragma once

#include <cstdint>
#include <memory>

namespace platform {

/// The icon of this module on the host's window around an editor, for as long as it lives; then the host's icons come
/// back, unless the host has set others meanwhile. Only on Windows, where a host's plug-in window is an owned top-level
/// window.
class HostWindowIcon {
 public:
  /// Null when the environment has KVX_HOSTICON_OFF (with any value), when `window` has no such host window, or when
  /// the icon cannot be loaded.
  static std::unique_ptr<HostWindowIcon> Install(uintptr_t window);
  virtual ~HostWindowIcon() = default;
};

/// Gives the top-level window around `window` the program's icon `resource`, large and small.
void SetProgramWindowIcon(uintptr_t window, int resource);

}  // namespace platform
