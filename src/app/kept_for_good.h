#pragma once

namespace app {

/// Keeps what was let go on purpose for the rest of the process (a client whose server has gone, which its library
/// may still reach), so that it stays where it is, reachable as it is, and is never freed.
void KeepForGood(const void* object);

}  // namespace app
