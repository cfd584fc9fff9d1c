#pragma once

#include "files/state/saved_state.h"
#include "files/state/state_fields.h"
#include "files/state/state_version.h"

/// The records of the state chunk that carry audio. Every sample that is read is finite, and every rate usable.
namespace stored {

inline constexpr std::size_t kMaxShortSampleFrames = 16384, kMaxSamplerSampleFrames = 11520000;

/// Writing cuts the sample to `maxFrames`; reading steps over a longer one.
void WriteStoredSample(ByteWriter& out, const StoredSample& sample, std::size_t maxFrames);
/// What a channel count other than 1 or 2 means: a damaged sample, or, for the voices' short sample, one with no audio
/// behind it, whose next block follows at once.
enum class ChannelCountCheck { Refuses, Empties };
StoredSample ReadStoredSample(ByteReader& in, std::size_t maxFrames,
                              ChannelCountCheck check = ChannelCountCheck::Refuses);

void WriteNoiseSample(ByteWriter& out, const StoredSample& noise);
StoredSample ReadNoiseSample(ByteReader& in, StateVersion version);

/// Samples that are too large, alone or together, are left to their files.
void WriteOscSamples(ByteWriter& out, std::span<const SavedOscillator> oscs);
/// After the oscillators' files were read.
void ReadOscSamples(ByteReader& in, std::span<SavedOscillator> oscs);

void WriteImpulse(ByteWriter& out, const ImpulseResponse* impulse);
std::shared_ptr<const ImpulseResponse> ReadImpulse(ByteReader& in);

void WriteOscTable(ByteWriter& out, const std::vector<float>& table);
std::vector<float> ReadOscTable(ByteReader& in);

void WriteEditorTable(ByteWriter& out, const std::vector<float>& table);
std::vector<float> ReadEditorTable(ByteReader& in);

}  // namespace stored
