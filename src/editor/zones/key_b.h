#pragma once

#include <string>

namespace editor {

/// What KEY/B tells the user of `result`, the new zone's index or the refusal's code (-1 a load is under way, -2 no
/// single sample is loaded or the zone belongs to an instrument, below that nothing to map). `zone` is the zone that
/// was mapped, or -1 for piece `slice` of the sample (-1 for the whole sample).
std::string KeyBMessage(int result, int zone, int slice);

}  // namespace editor
