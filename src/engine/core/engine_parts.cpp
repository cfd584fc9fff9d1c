/*
 * Carries out queued events on the audio thread and hands each to the synthesizer's notes, the
 * sampler, the channel expression or the performance values. A played note reaches the synthesizer
 * at once, while its sampler share waits in `heldSamplerNotes_`. That list is emptied at the end
 * of a dispatch, when it is full, or before an event that could affect the sampler's notes. Values
 * are brought into range here, since posting does not check them.
 */
#include "engine/core/engine_parts.h"

namespace kvnode {
namespace {

constexpr float kBendCentre = 8192;
/// What the pitch of the audio input reads while there is none.
constexpr float kRestingInputPitch = 0.5f;

bool ReachesVoices(const EngineEvent& pedal) { return (pedal.data2 & kPedalVoices) != 0; }
bool ReachesSampler(const EngineEvent& pedal) { return (pedal.data2 & kPedalSampler) != 0; }

/// What the sampler's notes neither read nor change: the sampler's share of a note may run after these.
bool LeavesSamplerNotesAlone(EngineEventType type) {
  using enum EngineEventType;
  // A type listed here may overtake notes that still wait for the sampler, so it must not touch
  // what `RunSamplerNote` uses, such as the channel expression.
  return type == NoteOn || type == NoteOff || type == LastVelocity;
}

}  // namespace

void Engine::Parts::Run(const EngineEvent& event) {
  using enum EngineEventType;
  PerformanceState& performance = params.performance;
  ChannelExpression& expression = voiceManager.Expression();
  // Keeps the order for the sampler: with a note-off and then a pedal press in one dispatch, the
  // note-off would otherwise meet a pedal that is already down.
  if (!LeavesSamplerNotesAlone(event.type)) RunHeldSamplerNotes();
  switch (event.type) {
    case NoteOn:
    case NoteOff: return RunNote(event);
    case ReleaseKey:
      // It answers a note-on, and the MIDI output ends a note only when every one has been answered.
      if (IsMidiNote(event.data1)) RecordNoteEvent(event.data1, 0);
      return notes.ReleaseKey(event.data1);
    case Sustain:
      if (ReachesVoices(event)) notes.SetSustain(event.data1 != 0);
      if (ReachesSampler(event)) sampler.SetSustain(event.data1 != 0);
      return;
    case Sostenuto:
      if (ReachesVoices(event)) notes.SetSostenuto(event.data1 != 0);
      if (ReachesSampler(event)) sampler.SetSostenuto(event.data1 != 0);
      return;
    case SoftPedal: return sampler.SetSoftPedal(event.data1 != 0);
    case SamplerController: return sampler.SetControllerValue(event.data1, event.data2);
    case AllNotesOff:
      notes.ReleaseAllNotes();
      sampler.ReleaseAll();
      return RecordNoteEvent(LoggedNote::kAllNotes, 0);
    // The waiting notes went to the sampler at the top of `Run`, so its reset ends them too and
    // none starts afterwards.
    case AllSoundOff: SilenceAll(); return RecordNoteEvent(LoggedNote::kAllNotes, 0);

    case NoteChannel: return expression.BindNoteChannel(event.data1, event.data2);
    case ChannelBend:
    case ChannelPressure:
    case ChannelSlide: return RunChannelExpression(event);
    case ResetExpression:
      // The sampler is given its expression channel by channel, so the reset of `expression` below
      // would not reach it.
      for (int channel = 1; channel <= kLastMidiChannel; ++channel) sampler.SetChannelExpression(channel, {});
      return expression.ResetChannelExpression();

    // 0 gives -1, 8192 gives 0 and 16383 gives 8191 / 8192, just short of 1; the clamp catches
    // numbers outside that range.
    case PitchBend: performance.pitchBend = Clamp(static_cast<float>(event.data1) / kBendCentre - 1, -1, 1); return;
    // The voices, the global modulation and the sampler read these same values, so they are held to 0..1 here.
    case ModWheel: performance.modWheel = Clamp01(event.value); return;
    case Expression: performance.expression = Clamp01(event.value); return;
    case Aftertouch: performance.aftertouch = Clamp01(event.value); return;
    case LastVelocity: performance.lastVelocity = Clamp01(event.value); return UpdateTonePadLevel();
    case ArpModValue:
      if (event.data1 < 0 || event.data1 >= std::ssize(performance.arpModValues)) return;
      performance.arpModValues[event.data1] = FiniteOrZero(event.value);
      return;
  }
}

void Engine::Parts::RunNote(const EngineEvent& event) {
  const int note = event.data1, channel = event.data2;
  if (note < 0 || note >= kEngineNoteCount) return;
  int midiVelocity = 0;
  if (event.type == EngineEventType::NoteOn) {
    const float velocity = Clamp01(event.value);
    // Velocity 0 in the log marks a release, so a very soft note-on is raised to 1: 0.002 * 127 is
    // 0.254, which rounds to 0.
    midiVelocity = std::max(1, static_cast<int>(std::lrint(velocity * 127)));
    notes.NoteOn(note, velocity, channel, event.origin);
  } else {
    // Not clamped to 0..1, so that `kNoReleaseVelocity`, which is -1, gets through.
    notes.NoteOff(note, channel, FiniteOrZero(event.value), event.origin);
  }
  // With all 64 places taken, the waiting notes run first and the new one then opens the empty
  // list, so the order holds and no note is lost.
  if (event.origin == NoteOrigin::Played && !heldSamplerNotes_.Add(event)) {
    RunHeldSamplerNotes();
    heldSamplerNotes_.Add(event);
  }
  // MIDI has no number for a higher note, and the readers of the log would take one for the end of all notes.
  if (event.origin == NoteOrigin::Played && IsMidiNote(note)) RecordNoteEvent(note, midiVelocity);
}

void Engine::Parts::RunSamplerNote(const EngineEvent& event) {
  const int note = event.data1, channel = event.data2;
  if (event.type == EngineEventType::NoteOff) return sampler.NoteOff(note, channel, FiniteOrZero(event.value));
  const bool detuned = IsMidiNote(note) && params.notes.noteCentsOn[note];
  sampler.NoteOn(note, event.value, channel, detuned ? params.notes.noteCents[note] : 0);
  // A note on channels 2..16 takes over the bend, pressure and slide its channel already has; one
  // on channel 1 or the preview channel gets none here.
  if (IsMemberChannel(channel)) sampler.SetChannelExpression(channel, voiceManager.Expression().Of(channel));
}

void Engine::Parts::RunHeldSamplerNotes() {
  for (const EngineEvent& event : heldSamplerNotes_) RunSamplerNote(event);
  heldSamplerNotes_.Clear();
}

void Engine::Parts::RunChannelExpression(const EngineEvent& event) {
  using enum EngineEventType;
  ChannelExpression& expression = voiceManager.Expression();
  const int channel = event.data1;
  // An infinite bend becomes 0, the centre, before the clamp could turn it into a full bend.
  if (event.type == ChannelBend) expression.SetChannelBend(channel, Clamp(FiniteOrZero(event.value), -1, 1));
  if (event.type == ChannelPressure) expression.SetChannelPressure(channel, Clamp01(event.value));
  if (event.type == ChannelSlide) expression.SetChannelSlide(channel, Clamp01(event.value));
  if (IsMidiChannel(channel)) sampler.SetChannelExpression(channel, expression.Of(channel));
}

void Engine::Parts::RecordNoteEvent(int note, int velocity) {
  recorder.Record({.time = notes.Now(),
                   .tempoBpm = params.clock.tempoBpm,
                   .sampleRate = static_cast<float>(sampleRate),
                   .note = static_cast<uint8_t>(note),
                   .velocity = static_cast<uint8_t>(velocity)});
}

void Engine::Parts::SilenceAll() {
  sampler.Reset();
  SilenceAllButSampler();
}

void Engine::Parts::SilenceAllButSampler() {
  notes.KillAllNotes();
  voices.ResetForKillAll();
  modulation.Reset();
  mixer.Reset();
  busFilters.Reset();
  panWidth.Reset();
  finish.Reset();
  params.performance.audioIn = {.pitch = kRestingInputPitch};
}

// While the preview is active the level stays at 1 and a new velocity is merely stored. Call it
// after each change of `previewActive`, or the level keeps following the old state.
void Engine::Parts::UpdateTonePadLevel() {
  params.notes.fixedNoteLevel = previewActive ? 1 : params.performance.lastVelocity;
}

}  // namespace kvnode
