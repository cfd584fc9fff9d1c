/*
 * Answers the engine's queries and small settings by passing them on to its parts, apart from the
 * rendering itself. The activity, latency and pitch queries combine several parts with the current
 * parameters, so their answers follow whatever was last written to those.
 */
#include "engine/core/engine_parts.h"

namespace kvnode {

GrainDots Engine::CollectSamplerGrains() const {
  GrainDots grains;
  for (int voice = 0; voice < kSamplerVoices; ++voice) parts_->sampler.Grains(voice).AddTo(grains);
  return grains;
}

const NoteLog& Engine::NoteHistory() const { return parts_->recorder.History(); }

GrainDots Engine::CollectOscGrains(int oscillator) const {
  GrainDots grains;
  // An index out of range reads the nearest oscillator.
  parts_->voices.CollectGrains(std::clamp(oscillator, 0, kNumOscs - 1), grains);
  return grains;
}

FxRack& Engine::Rack(BusRow row) { return parts_->mixer.Rack(row); }

FineSpectrum& Engine::SamplerSpectrum() { return parts_->samplerFeed.Spectrum(); }

void Engine::LoadImpulseResponse(std::shared_ptr<const ImpulseResponse> impulse) {
  inputs_.reverbImpulse.Load(std::move(impulse));
}

std::shared_ptr<const ImpulseResponse> Engine::StoredImpulseResponse() const { return inputs_.reverbImpulse.Stored(); }

void Engine::SetCompressorKey(const float* left, const float* right) {
  parts_->fxContext.keyLeft = left;
  parts_->fxContext.keyRight = right;
}

void Engine::SetOffline(bool offline) {
  offline_ = offline;
  parts_->sampler.SetOffline(offline);
}

void Engine::SetPreviewActive(bool active) {
  parts_->previewActive = active;
  parts_->UpdateTonePadLevel();
}

// Heard input counts as activity here, though IsAtRest does not look at it.
bool Engine::IsActive() const {
  return inputSounding_ || parts_->finish.IsTailActive() || parts_->voiceManager.AnyVoiceSounding() ||
         parts_->sampler.AnySlotSounding();
}

// Queued events count, as a note-on still waiting would sound in the next render.
bool Engine::IsAtRest() const {
  return events_.Empty() && parts_->mixer.BusesSilent() && !parts_->finish.IsTailActive() &&
         !parts_->voiceManager.AnyVoiceSounding() && parts_->sampler.IsAtRest();
}

int Engine::FxLatency() const {
  // The mixer needs the sampler's current latency before it can add up the total, as MixDown may
  // not have run since it changed.
  parts_->mixer.SetSamplerLatency(parts_->sampler.Latency());
  return parts_->mixer.FxLatency(params_.sends, fxParams_);
}

// Key 60 with full key tracking, 12 semitones up and a fine tune of 50 gives 72.5; half a bend up
// over a range of 2 makes it 73.5.
float Engine::HighestSoundingPitch() const {
  const int note = parts_->voiceManager.HighestSoundingNote();
  if (note < 0) return -1;

  const auto key = static_cast<float>(note);
  std::optional<float> highest;
  for (const OscSettings& osc : params_.osc) {
    if (!osc.on || osc.level == 0) continue;
    const float tracked = kKeytrackCentre + (key - kKeytrackCentre) * osc.keyTrack;
    const float pitch = tracked + static_cast<float>(osc.semi + osc.pitch12) + osc.fine / 100;
    // The first audible oscillator sets the start, so a pitch below 0 is still compared correctly.
    highest = Max(highest.value_or(pitch), pitch);
  }
  // A bend down counts as 0 and does not lower the result.
  const float bend = Max(params_.performance.pitchBend, 0) * static_cast<float>(params_.voice.bendRangeUp);
  // With no audible oscillator the key itself stands in. The floor of 0 keeps a very low pitch
  // distinct from the -1 that means no note.
  return Max(highest.value_or(key) + params_.voice.GlobalTuneCents() / 100 + bend, 0);
}

int Engine::HeldNoteCount() const { return parts_->notes.Keys().Count(); }

uint16_t Engine::HeldChannelMask(int note) const { return parts_->notes.Keys().ChannelMask(note); }

bool Engine::TakeNoteStartFlag() { return parts_->notes.TakeNoteStartFlag(); }

bool Engine::TakeEndedNote(int note) { return parts_->voiceManager.Allocator().TakeEndedNote(note); }

std::span<const LoggedNote> Engine::MidiOut() const { return parts_->recorder.MidiOut(); }

void Engine::ClearMidiOut() { parts_->recorder.ClearMidiOut(); }

}  // namespace kvnode
