#pragma once

#include <array>
#include <cstdint>

#include "engine/arp/arp_sink.h"
#include "engine/core/engine_event.h"

namespace kvnode {

inline constexpr int kNoArpNote = -1;
inline constexpr float kSoftestArpVelocity = 0.05f;

/// The way from both arpeggiators to the sink. It knows which notes they share, so that one does not cut the other
/// short, and keeps them off the reserved note.
class ArpOutput {
 public:
  explicit ArpOutput(ArpSink& sink) : sink_(sink) {}

  /// The sample at which what follows happens.
  void SetOffset(int offset) { offset_ = offset; }
  /// A note that something else is holding, or `kNoArpNote`: it is never started.
  void SetReservedNote(int note) { reservedNote_ = note; }

  /// False when the note is refused. Every note that is accepted needs its `NoteOff`.
  bool NoteOn(ArpNote note);
  void NoteOff(int note);
  void SetModSource(int source, float value) { sink_.SetModSource(source, value, offset_); }

 private:
  ArpSink& sink_;
  int offset_ = 0;
  int reservedNote_ = kNoArpNote;
  std::array<int, kMidiNoteCount> users_{};
};

/// Brings a note into the MIDI range by whole octaves.
constexpr int FoldIntoMidiRange(int note) {
  while (note >= kMidiNoteCount) note -= 12;
  while (note < 0) note += 12;
  return note;
}

}  // namespace kvnode
