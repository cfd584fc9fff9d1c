#pragma once

#include <optional>

#include "model/sampler/zone.h"
#include "plugin/sampler_edit/sample_edit.h"

/// A rate of 1000 Hz or less is taken to be unknown.
double UsableRate(double sampleRate);

/// The whole sample that a zone plays from, in memory. A streamed one is read from its file; nothing when that fails,
/// or when there is no sample at all.
std::optional<EditedSample> WholeSampleOf(const kvnode::Zone& zone);

/// The frames [first, end) of the sample, clamped to it.
EditedSample FramesOf(const EditedSample& sample, std::int64_t first, std::int64_t end);

/// Both channels averaged.
std::vector<float> MonoMix(const EditedSample& sample);

/// The envelope, filter and choke group that the user gave a zone, when there are any.
void CopyZoneSound(const kvnode::Zone& from, kvnode::Zone& to);
