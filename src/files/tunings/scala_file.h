#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "model/tuning.h"

/// The tuning of a Scala scale (.scl), with its degree 0 on middle C. A scale with fewer pitches than it declares is
/// refused. The error is the notice for the user.
Result<TuningState> ParseScala(std::string_view text);

/// What the user is told once the scale sounds.
std::string ScalaLoadedNotice(const TuningState& tuning);
