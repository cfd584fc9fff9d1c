#pragma once

#include <memory>

#include "app/devices.h"

namespace app {

/// The JACK server's clients as devices, each with one stereo stream. Linux only.
std::unique_ptr<AudioDriver> MakeJackAudioDriver();

}  // namespace app
