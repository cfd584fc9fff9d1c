#pragma once

#include "files/audio/audio_file.h"
#include "files/wavetables/wavetable_file.h"

/// In the order of the menus that offer them.
enum class WavetableConversion {
  Wavetable,    ///< The audio cut into frames of 2048 samples, as it is.
  Vocode,       ///< The spectrum over time, laid on harmonics whose phases never change. Suits any sound.
  PitchSplice,  ///< One period of the sound in each frame. Fails for a sound without a pitch.
};

/// The frames span the whole sound. The two analysing conversions leave out the silence at its ends and scale the table
/// to a peak of 1.
Result<WavetableFrames> ConvertAudioToWavetable(const DecodedAudio& audio, WavetableConversion conversion);
Result<WavetableFrames> ConvertAudioToWavetable(const std::string& path, WavetableConversion conversion);
