#pragma once

#include <optional>

#include "base/bytes.h"

/// A state chunk compressed, as presets and bug reports hold it. Nothing for an empty chunk or when it fails.
std::optional<Bytes> PackState(ByteSpan chunk);
/// Nothing unless the block inflates to exactly the length that it claims, and that is one it could have.
std::optional<Bytes> UnpackState(ByteSpan block);
