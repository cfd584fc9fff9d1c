#pragma once

#include "base/bytes.h"
#include "base/result.h"
#include "files/state/sampler_state.h"

/// A sampler preset (.kvp): the zones of the sampler and where their audio comes from, without the rest of the sound.
/// Its records are those of the saved sound; docs/formats.md gives the layout.
Bytes WriteSamplerPreset(const SamplerState& sampler);
/// A file that is cut short, damaged or of another kind is refused.
Result<SamplerState> ReadSamplerPreset(ByteSpan bytes);

bool HasSamplerPresetExtension(std::string_view path);
