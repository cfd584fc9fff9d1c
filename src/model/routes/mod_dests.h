#pragma once

#include "model/routes/mod_dest_id.h"

// A retired id is shown as a dash, an id beyond the table as the last one.
const char* ModDestName(ModDestId dest);
const char* ModDestShortName(ModDestId dest);

/// Whether a route's stereo option is honoured for this destination.
bool IsStereoModDest(ModDestId dest);

/// The filter envelopes exist only inside a voice, so they can move only what a voice evaluates.
bool ModDestTakesFilterEnvelope(ModDestId dest);
