#pragma once

#include <cstdint>

namespace kvnode {

/// MIDI channels are 1..16; 2..16 are the member channels of an MPE zone.
inline constexpr int kLastMidiChannel = 16;
inline constexpr int kFirstMemberChannel = 2;
/// A note-off on this channel releases the note whichever channel holds it.
inline constexpr int kAnyChannel = -1;
/// The drone: sounds beside the played notes and never counts as a held key.
inline constexpr int kPreviewChannel = -2;

inline constexpr int kMidiNoteCount = 128;
/// Transposition can push a note past the MIDI range; the engine plays up to this many.
inline constexpr int kEngineNoteCount = 256;
inline constexpr float kNoReleaseVelocity = -1.0f;

constexpr bool IsMidiNote(int note) { return note >= 0 && note < kMidiNoteCount; }
constexpr bool IsMidiChannel(int channel) { return channel >= 1 && channel <= kLastMidiChannel; }
constexpr bool IsMemberChannel(int channel) { return channel >= kFirstMemberChannel && channel <= kLastMidiChannel; }

/// Internal notes (the tone pads) are neither held keys nor logged, and do not reach the sampler.
enum class NoteOrigin : uint8_t { Played, Internal };

/// Which parts of the instrument a pedal acts on.
enum PedalTarget : int { kPedalVoices = 1, kPedalSampler = 2, kPedalBoth = kPedalVoices | kPedalSampler };

enum class EngineEventType : uint8_t {
  NoteOn,             ///< data1 note, value velocity 0..1, data2 channel
  NoteOff,            ///< data1 note, value release velocity, data2 channel
  Sustain,            ///< data1 down, data2 PedalTarget
  Sostenuto,          ///< data1 down, data2 PedalTarget
  SamplerController,  ///< data1 controller, data2 value 0..127
  SoftPedal,          ///< data1 down
  NoteChannel,        ///< data1 note, data2 channel
  ChannelBend,        ///< data1 channel, value -1..1
  ChannelPressure,    ///< data1 channel, value 0..1
  ChannelSlide,       ///< data1 channel, value 0..1
  AllSoundOff,
  AllNotesOff,
  ReleaseKey,    ///< data1 note
  PitchBend,     ///< data1 0..16383
  ModWheel,      ///< value 0..1
  Expression,    ///< value 0..1
  Aftertouch,    ///< value 0..1
  LastVelocity,  ///< value 0..1
  ArpModValue,   ///< data1 lane 0..7, value
  ResetExpression,
};

struct EngineEvent {
  EngineEventType type = EngineEventType::NoteOn;
  int data1 = 0;
  float value = 0.0f;
  int data2 = 0;
  int offset = 0;  ///< Samples from the start of the next sub-block.
  NoteOrigin origin = NoteOrigin::Played;
};

}  // namespace kvnode
