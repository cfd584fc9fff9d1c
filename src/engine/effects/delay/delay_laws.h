#pragma once

#include "engine/effects/space/space_settings.h"

// What the delay and its displays agree on.
namespace kvnode {

/// The longest time that the delay's memory holds at a rate.
double MaxDelaySeconds(double sampleRate);

/// The length of a "Delay Sync" choice. Choice 0, which is off, reads as a whole note.
float SyncedPeriodSeconds(int syncChoice, float tempoBpm);

/// The "Delay R Mode" in which the right side has a time of its own.
inline constexpr int kDelayRightFree = 6;
/// The right time over the left one, for the other modes.
float DelayRightFactor(int rightChoice);

/// What a mode multiplies the feedback by. `triangle` (0..1) is the slow swell of the Tesla mode.
float SacredFeedbackFactor(DelaySacred mode, float feedback, float triangle = 0.5f);

}  // namespace kvnode
