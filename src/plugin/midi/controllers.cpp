/*
 * Sends controllers, pitch bend and pressure either to one MPE note's channel or to the whole
 * keyboard. Each handler counts channels from 1 and asks `channels_` whether the message came on a
 * member channel, which decides the path. Sound changes are posted to the engine with the
 * message's offset, while the shown wheel positions and the shared MPE values are written at once.
 */
#include "plugin/midi/controllers.h"

namespace {

constexpr int kBendCentre = 8192, kBendMax = 16383;

}  // namespace

void Controllers::HandleController(const MidiMessage& message, double seconds) {
  const int channel = message.Channel() + 1, controller = message.data1, value = message.data2;
  channels_.HandleController(channel, controller, value);
  // On a member channel only slide acts; other controllers below 120 stop here, so they are
  // neither learned nor move a wheel. Mode messages pass, so a reset on a member channel resets
  // the whole keyboard.
  if (channels_.IsMpeMemberChannel(channel) && controller < kCcAllSoundOff) {
    if (controller == kCcSlide) SetNoteSlide(channel, value, message.offset);
    return;
  }
  // Learning does not use the controller up: a bound mod wheel still works as the mod wheel.
  learn_.HandleController(controller, value, seconds);
  RunFunction(controller, value, message.offset);
  engine_.PostSamplerController(controller, value, message.offset);
}

void Controllers::RunFunction(int controller, int value, int offset) {
  switch (controller) {
    case kCcModWheel:
      shownModWheel_ = MidiFraction(value);
      return engine_.PostModWheel(MidiFraction(invertWheels_ ? kMidiDataMax - value : value), offset);
    case kCcExpression: return engine_.PostExpression(MidiFraction(value), offset);
    case kCcSustain: return pedals_.SetSustain(IsControllerOn(value), offset);
    case kCcSostenuto: return pedals_.SetSostenuto(IsControllerOn(value), offset);
    case kCcSoftPedal: return pedals_.SetSoft(IsControllerOn(value), offset);
    case kCcResetControllers: return ResetAll(offset);
  }
}

void Controllers::ResetAll(int offset) {
  engine_.PostModWheel(0, offset);
  engine_.PostExpression(1, offset);
  engine_.PostPitchBend(kBendCentre, offset);
  shownModWheel_ = 0;
  shownBend_ = 0;
  ClearPressure(offset);
  engine_.PostResetChannelExpression(offset);
  // Slide runs from -1 to 1 here, so 0 is its middle, while for pressure 0 is none.
  engine_.Params().performance.mpePressure = engine_.Params().performance.mpeSlide = 0;
  pedals_.LiftAll(offset);
  engine_.PostSamplerController(kCcExpression, kMidiDataMax, offset);
  engine_.PostSamplerController(kCcModWheel, 0, offset);
}

void Controllers::HandlePitchBend(const MidiMessage& message) {
  const int channel = message.Channel() + 1, bend = message.BendValue();
  if (channels_.IsMpeMemberChannel(channel)) {
    engine_.PostChannelBend(channel, static_cast<float>(bend - kBendCentre) / kBendCentre, message.offset);
  } else {
    shownBend_ = static_cast<float>(bend - kBendCentre) / kBendCentre;
    // Mirrored about the centre: 8192 stays and 16383 becomes 1, but 0 would become 16384, one
    // above the 14-bit range, hence the limit.
    engine_.PostPitchBend(invertWheels_ ? std::min(2 * kBendCentre - bend, kBendMax) : bend, message.offset);
  }
}

void Controllers::HandleChannelPressure(const MidiMessage& message) {
  const int channel = message.Channel() + 1;
  if (channels_.IsMpeMemberChannel(channel)) return SetNotePressure(channel, message.data1, message.offset);
  engine_.PostAftertouch(MidiFraction(message.data1), message.offset);
}

void Controllers::HandlePolyPressure(const MidiMessage& message) {
  const int channel = message.Channel() + 1;
  // The key number is dropped here, as under MPE the channel already stands for the note.
  if (channels_.IsMpeMemberChannel(channel)) return SetNotePressure(channel, message.data2, message.offset);
  SetKeyPressure(message.data1, message.data2, message.offset);
}

void Controllers::ReleaseKeyPressure(int key, int offset) {
  // Without the test, each key that goes up would post the table's maximum, often 0, over an
  // aftertouch set by channel pressure.
  if (keyPressure_[key] != 0) SetKeyPressure(key, 0, offset);
}

void Controllers::ClearPressure(int offset) {
  // Old entries left in the table would come back as the maximum at the next key pressure.
  keyPressure_ = {};
  engine_.PostAftertouch(0, offset);
}

/// The aftertouch is that of the key that presses hardest.
void Controllers::SetKeyPressure(int key, int value, int offset) {
  keyPressure_[key] = static_cast<uint8_t>(value);
  // With keys at 90 and 40 the aftertouch is 90/127; when the first lets go, it falls to 40/127,
  // not to 0.
  engine_.PostAftertouch(MidiFraction(std::ranges::max(keyPressure_)), offset);
}

// Destinations that all voices share follow the note that moved last.

void Controllers::SetNotePressure(int channel, int value, int offset) {
  engine_.PostChannelPressure(channel, MidiFraction(value), offset);
  engine_.Params().performance.mpePressure = MidiFraction(value);
}

void Controllers::SetNoteSlide(int channel, int value, int offset) {
  engine_.PostChannelSlide(channel, MidiFraction(value), offset);
  engine_.Params().performance.mpeSlide = 2 * MidiFraction(value) - 1;
}
