#include "app/linux/input_wait.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace app {

bool WaitForInput(std::span<Display* const> connections, std::chrono::steady_clock::time_point until) {
  std::vector<pollfd> waits;
  for (Display* connection : connections) {
    // What a reply brought along waits in the connection's queue, where the descriptor no longer tells of it.
    if (XEventsQueued(connection, QueuedAlready) > 0) return true;
    waits.push_back({ConnectionNumber(connection), POLLIN, 0});
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  return poll(waits.data(), waits.size(), static_cast<int>(std::max<std::int64_t>(0, left.count()))) > 0;
}

}  // namespace app
