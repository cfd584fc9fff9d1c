#pragma once

#include <chrono>
#include <string>

#include "base/result.h"

namespace platform {

/// The body of a page that answers with status 200 and at most `limit` bytes. Certificates are checked, and no
/// redirection leads from https to http. Waits for up to `patience` at each step: call it on a thread of its own.
Result<std::string> HttpGet(const std::string& address, std::size_t limit, std::chrono::milliseconds patience);

}  // namespace platform
