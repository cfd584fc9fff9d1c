/*
 * Declares functions that fill voice, noise and arpeggiator settings from a `ParamReader`, writing
 * into structs that the caller passes by reference.
 */
#pragma once

#include "engine/core/settings/noise_settings.h"
#include "engine/core/settings/voice_settings.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

/// "Octave" in cents.
float OctaveCents(const ParamReader& in);

void MapVoice(const ParamReader& in, int engineQuality, VoiceSettings& voice);
void MapNoise(const ParamReader& in, NoiseSettings& noise);
void MapArpRouting(const ParamReader& in, ArpRouting& arp);

}  // namespace kvnode
