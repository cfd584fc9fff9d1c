#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/channel_expression.h"
#include "engine/core/engine_event.h"
#include "engine/core/mono_line.h"
#include "engine/core/voice_allocator.h"

namespace kvnode {

/// Decides which voice plays which note: polyphonically, as one mono line, and on the two layer voices, with the
/// sustain and sostenuto pedals. Audio thread.
class VoiceManager {
 public:
  static constexpr int kMaxPolyphony = 32;
  static constexpr int kLayerCount = 2;
  /// Room for fading and preview voices beyond the polyphony, and the layer voices, which come last.
  static constexpr int kVoiceCount = kMaxPolyphony + 17 + kLayerCount;

  enum class Mode { Poly, Mono, Legato };

  /// Takes kVoiceCount voices, which must outlive it.
  explicit VoiceManager(std::span<PolyTestVoice> voices);

  /// A change releases every note.
  void SetMonoMode(Mode mode);
  /// Bit `VoiceRole` set: that layer voice receives notes. A layer that is switched off releases its note.
  void SetLayerMask(unsigned mask);
  VoiceAllocator& Allocator() { return allocator_; }
  const VoiceAllocator& Allocator() const { return allocator_; }
  ChannelExpression& Expression() { return expression_; }

  /// Notes are 0..kEngineNoteCount - 1. Notes on kPreviewChannel are always polyphonic and pass the pedals by.
  /// False when the mono voice kept the note it had.
  bool NoteOn(int note, float velocity, int channel);
  void LayerNoteOn(int note, float velocity, int channel);
  void NoteOff(int note, int channel, float releaseVelocity);
  void SetSustain(bool down);
  void SetSostenuto(bool down);
  /// Releases every voice; the pedals stay as they are.
  void ReleaseAll();
  /// Stops every voice at once and lifts the pedals.
  void KillAll();

  int CountSoundingVoices() const;
  bool AnyVoiceSounding() const;
  /// Without the preview voices.
  int CountPlayedVoices() const;
  /// -1 when no voice sounds.
  int HighestSoundingNote() const;

 private:
  /// Bit c for MIDI channel c; bit 0 for notes without a channel.
  using ChannelBits = uint32_t;

  struct NoteState {
    float releaseVelocity = 0.0f;
    ChannelBits latched = 0;        ///< Sounding when the sostenuto pedal went down.
    ChannelBits sustained = 0;      ///< Poly note-offs that wait for the sustain pedal.
    ChannelBits sostenutoHeld = 0;  ///< Poly note-offs that wait for the sostenuto pedal.
  };

  void StartPolyVoice(int note, float velocity, int channel);
  void ReleasePolyVoices(int note, ChannelBits channels, bool preview);
  bool UpdateMonoVoice();
  void UpdateLayer(int layer);
  void EndLine(MonoLine& line, PolyTestVoice* voice);
  void LiftPedalFromLines(HeldBy pedal, HeldBy holder);
  void LatchSoundingNotes();
  void ForgetNotes();

  HeldBy HolderAfterKey(int note, int channel) const;
  bool IsLayerOn(int layer) const;
  PolyTestVoice& LayerVoice(int layer) const;
  std::span<PolyTestVoice> NormalVoices() const;
  int IndexOf(const PolyTestVoice& voice) const;

  std::span<PolyTestVoice> voices_;
  VoiceAllocator allocator_;
  ChannelExpression expression_;
  MonoLine monoLine_;
  std::array<MonoLine, kLayerCount> layerLines_;
  std::array<NoteState, kEngineNoteCount> notes_{};
  std::array<int, kVoiceCount> voiceChannel_{};
  Mode mode_ = Mode::Poly;
  unsigned layerMask_ = 0;
  bool sustainDown_ = false;
  bool sostenutoDown_ = false;
};

}  // namespace kvnode
