#pragma once

#include <string_view>

namespace platform {

/// Sends one line of diagnostics to the system's debugger output, or to the standard error where there is none. Lines
/// are cut at 159 bytes. Any thread but the audio thread.
void WriteDebugLine(std::string_view line);

}  // namespace platform
