/*
 * Turns each call into one `EngineEvent` and pushes it to the queue, from which the audio thread
 * later runs it. Numbers go in as they come: ranges are checked when the event runs, not here. A
 * call reports nothing back, even when a full ring drops its event. `offset` counts samples from
 * the start of the next sub-block.
 */
#include "engine/core/engine.h"

namespace kvnode {

using enum EngineEventType;

void Engine::PostNoteOn(int note, float velocity, int channel, int offset, NoteOrigin origin) {
  events_.PushEvent({NoteOn, note, velocity, channel, offset, origin});
}

void Engine::PostNoteOff(int note, int channel, float releaseVelocity, int offset, NoteOrigin origin) {
  // The fields are filled by position, so the release velocity goes before the channel, the other
  // way round from the parameters.
  events_.PushEvent({NoteOff, note, releaseVelocity, channel, offset, origin});
}

void Engine::PostReleaseKey(int note, int offset) {
  // The key is named by its note alone; the channel field keeps its default and is not read for
  // this type.
  events_.PushEvent({.type = ReleaseKey, .data1 = note, .offset = offset});
}

void Engine::PostSustain(bool down, int offset, PedalTarget target) {
  // `down` travels as 1 or 0 and the target as bits, so one event with `kPedalBoth`, 3, reaches
  // both the voices and the sampler.
  events_.PushEvent({.type = Sustain, .data1 = down, .data2 = target, .offset = offset});
}

void Engine::PostSostenuto(bool down, int offset, PedalTarget target) {
  events_.PushEvent({.type = Sostenuto, .data1 = down, .data2 = target, .offset = offset});
}

void Engine::PostSoftPedal(bool down, int offset) {
  events_.PushEvent({.type = SoftPedal, .data1 = down, .offset = offset});
}

void Engine::PostSamplerController(int controller, int value, int offset) {
  events_.PushEvent({.type = SamplerController, .data1 = controller, .data2 = value, .offset = offset});
}

// If the ring is full the request is kept without its offset and runs at the end of a sub-block.
void Engine::PostAllNotesOff(int offset) { events_.PushEvent({.type = AllNotesOff, .offset = offset}); }

void Engine::PostAllSoundOff(int offset) { events_.PushEvent({.type = AllSoundOff, .offset = offset}); }

void Engine::PostPitchBend(int bend, int offset) {
  // Takes the raw 0..16383 with 8192 as centre, unlike `PostChannelBend`, which takes -1..1.
  events_.PushEvent({.type = PitchBend, .data1 = bend, .offset = offset});
}

void Engine::PostModWheel(float value, int offset) {
  events_.PushEvent({.type = ModWheel, .value = value, .offset = offset});
}

void Engine::PostExpression(float value, int offset) {
  events_.PushEvent({.type = Expression, .value = value, .offset = offset});
}

void Engine::PostAftertouch(float value, int offset) {
  events_.PushEvent({.type = Aftertouch, .value = value, .offset = offset});
}

void Engine::PostLastVelocity(float velocity, int offset) {
  events_.PushEvent({.type = LastVelocity, .value = velocity, .offset = offset});
}

void Engine::PostArpModValue(int lane, float value, int offset) {
  // A lane outside the array is dropped when the event runs.
  events_.PushEvent({.type = ArpModValue, .data1 = lane, .value = value, .offset = offset});
}

void Engine::PostNoteChannel(int note, int channel, int offset) {
  events_.PushEvent({.type = NoteChannel, .data1 = note, .data2 = channel, .offset = offset});
}

void Engine::PostChannelBend(int channel, float bend, int offset) {
  events_.PushEvent({.type = ChannelBend, .data1 = channel, .value = bend, .offset = offset});
}

void Engine::PostChannelPressure(int channel, float pressure, int offset) {
  events_.PushEvent({.type = ChannelPressure, .data1 = channel, .value = pressure, .offset = offset});
}

void Engine::PostChannelSlide(int channel, float slide, int offset) {
  events_.PushEvent({.type = ChannelSlide, .data1 = channel, .value = slide, .offset = offset});
}

void Engine::PostResetChannelExpression(int offset) { events_.PushEvent({.type = ResetExpression, .offset = offset}); }

}  // namespace kvnode
