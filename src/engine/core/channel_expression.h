#pragma once

#include <array>
#include <span>

#include "engine/core/engine_event.h"

namespace kvnode {

class PolyTestVoice;

/// The last bend, pressure and slide of each MIDI channel, passed on to the voices bound to it. Audio thread.
class ChannelExpression {
 public:
  struct Values {
    float bend = 0.0f;
    float pressure = 0.0f;
    float slide = 0.5f;
  };

  explicit ChannelExpression(std::span<PolyTestVoice> voices) : voices_(voices) {}

  void SetChannelBend(int channel, float bend);
  void SetChannelPressure(int channel, float pressure);
  void SetChannelSlide(int channel, float slide);
  void ResetChannelExpression();

  /// Binds the voices that play `note` and have no other channel yet.
  void BindNoteChannel(int note, int channel);
  /// Binds one voice. Anything but a MIDI channel unbinds it and centres its bend and slide.
  void ApplyChannelExpression(PolyTestVoice& voice, int channel) const;

  /// `channel` is 1..16.
  const Values& Of(int channel) const { return channels_[channel]; }

 private:
  void Set(int channel, float value, float Values::*field, void (PolyTestVoice::*setter)(float));

  std::span<PolyTestVoice> voices_;
  std::array<Values, kLastMidiChannel + 1> channels_{};
};

}  // namespace kvnode
