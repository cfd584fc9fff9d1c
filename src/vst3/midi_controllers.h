#pragma once

#include <optional>

#include "model/params/param_ids.h"
#include "plugin/host/midi_message.h"

namespace vst3 {

/// A controller, the pressure or the bend of one channel. VST 3 delivers these as hidden parameters, whose ids follow
/// those of the real ones.
struct MidiController {
  static constexpr int kPressure = 128, kBend = 129, kPerChannel = 130;
  static constexpr int kCount = kMidiChannels * kPerChannel;
  static constexpr int kLargestBend = 16383;

  int channel = 0;
  int number = 0;

  static constexpr std::optional<MidiController> FromId(std::uint32_t id) {
    const std::uint32_t index = id - kNumParams;
    if (index >= kCount) return std::nullopt;
    return MidiController{static_cast<int>(index / kPerChannel), static_cast<int>(index % kPerChannel)};
  }
  constexpr int Index() const { return channel * kPerChannel + number; }
  constexpr std::uint32_t Id() const { return int{kNumParams} + Index(); }
  constexpr double RestingValue() const { return number == kBend ? 0.5 : 0; }

  /// `normalized` is in 0..1.
  constexpr MidiMessage Message(double normalized, int offset) const {
    const int value = static_cast<int>(normalized * (number == kBend ? kLargestBend : 127) + 0.5);
    if (number == kBend) return MidiMessage::Make(MidiStatus::PitchBend, channel, value, value >> 7, offset);
    if (number == kPressure) return MidiMessage::Make(MidiStatus::ChannelPressure, channel, value, 0, offset);
    return MidiMessage::Make(MidiStatus::Controller, channel, number, value, offset);
  }
};

}  // namespace vst3
