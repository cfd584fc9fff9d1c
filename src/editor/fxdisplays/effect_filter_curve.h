#pragma once

#include "engine/effects/filter/filter_fx_settings.h"

namespace editor {

/// The level of the rack's filter effect at `hz`, for signals below its saturation: the state-variable filter at the
/// rate it runs at (twice the host's while it is driven), the gain that its drive leaves, and its mix with the dry
/// signal. -60 for silence.
float EffectFilterDb(const kvnode::FilterFxSettings& settings, double hz, double hostRate);

}  // namespace editor
