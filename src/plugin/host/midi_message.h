#pragma once

#include <cstdint>

enum class MidiStatus : std::uint8_t {
  NoteOff = 0x80,
  NoteOn = 0x90,
  PolyPressure = 0xA0,
  Controller = 0xB0,
  ProgramChange = 0xC0,
  ChannelPressure = 0xD0,
  PitchBend = 0xE0,
  System = 0xF0
};

inline constexpr int kMidiChannels = 16;

/// A channel message. Both data bytes are 0..127.
struct MidiMessage {
  int offset = 0;  ///< Samples from the start of its block.
  std::uint8_t status = 0, data1 = 0, data2 = 0;

  static constexpr MidiMessage Make(MidiStatus kind, int channel, int data1, int data2 = 0, int offset = 0) {
    return {offset, static_cast<std::uint8_t>(static_cast<int>(kind) | (channel & 0x0F)),
            static_cast<std::uint8_t>(data1 & 0x7F), static_cast<std::uint8_t>(data2 & 0x7F)};
  }

  constexpr MidiStatus Kind() const { return static_cast<MidiStatus>(status & 0xF0); }
  /// 0..15.
  constexpr int Channel() const { return status & 0x0F; }
  /// A note-on with velocity 0 is a release.
  constexpr bool IsKeyDown() const { return Kind() == MidiStatus::NoteOn && data2 > 0; }
  /// Of a pitch bend: 0..16383, at rest on 8192.
  constexpr int BendValue() const { return data2 << 7 | data1; }

  bool operator==(const MidiMessage&) const = default;
};
