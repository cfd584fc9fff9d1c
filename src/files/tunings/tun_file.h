#pragma once

#include <string_view>

#include "base/result.h"
#include "model/tuning.h"

/// The tuning of a TUN file. [Exact Tuning] overrides [Tuning] note by note, and a note that neither lists stays
/// equal-tempered. The error is the notice for the user.
Result<TuningState> ParseTun(std::string_view text);
