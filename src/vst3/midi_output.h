#pragma once

#include "plugin/host/audio_block.h"
#include "vst3/abi.h"

namespace vst3 {

/// Gives the host the messages of a block that began `blockStart` samples into the process call, in time order.
void SendMidi(MidiOutput& messages, int blockStart, v3_event_list** events);

}  // namespace vst3
