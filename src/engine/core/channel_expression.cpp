/*
 * Keeps each channel's expression and its bound voices in agreement from two sides. A channel
 * message is stored first and then sent to the voices bound to that channel, while binding a voice
 * copies the stored values into it. A note bound after its channel's messages therefore still
 * starts with them.
 */
#include "engine/core/channel_expression.h"

#include "engine/voice/poly_test_voice.h"

namespace kvnode {

void ChannelExpression::SetChannelBend(int channel, float bend) {
  Set(channel, bend, &Values::bend, &PolyTestVoice::SetChannelBend);
}

void ChannelExpression::SetChannelPressure(int channel, float pressure) {
  Set(channel, pressure, &Values::pressure, &PolyTestVoice::SetPressure);
}

void ChannelExpression::SetChannelSlide(int channel, float slide) {
  Set(channel, slide, &Values::slide, &PolyTestVoice::SetSlide);
}

void ChannelExpression::Set(int channel, float value, float Values::*field, void (PolyTestVoice::*setter)(float)) {
  if (!IsMidiChannel(channel)) return;
  channels_[channel].*field = value;
  for (PolyTestVoice& voice : voices_) {
    if (voice.MpeChannel() == channel) (voice.*setter)(value);
  }
}

void ChannelExpression::ResetChannelExpression() {
  // The table goes back to its defaults first, as ApplyChannelExpression reads each bound voice's
  // values from it.
  channels_ = {};
  for (PolyTestVoice& voice : voices_) {
    if (IsMidiChannel(voice.MpeChannel())) ApplyChannelExpression(voice, voice.MpeChannel());
  }
}

void ChannelExpression::BindNoteChannel(int note, int channel) {
  for (PolyTestVoice& voice : voices_) {
    // A voice bound to another channel keeps it, so one note can sound on two channels with
    // separate expression.
    const bool available = voice.MpeChannel() == kAnyChannel || voice.MpeChannel() == channel;
    if (voice.IsActive() && voice.Note() == note && available) ApplyChannelExpression(voice, channel);
  }
}

void ChannelExpression::ApplyChannelExpression(PolyTestVoice& voice, int channel) const {
  const bool bound = IsMidiChannel(channel);
  const Values values = bound ? channels_[channel] : Values{};
  voice.SetMpeChannel(bound ? channel : kAnyChannel);
  voice.SetChannelBend(values.bend);
  voice.SetSlide(values.slide);
  // Unbinding leaves the voice's pressure as it was.
  if (bound) voice.SetPressure(values.pressure);
}

}  // namespace kvnode
