#pragma once

#include <chrono>
#include <span>

struct _XDisplay;

namespace app {

/// Whether the server has sent any of `connections` something not yet handled, waiting for it until `until`.
bool WaitForInput(std::span<_XDisplay* const> connections, std::chrono::steady_clock::time_point until);

}  // namespace app
