#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/note_log.h"
#include "plugin/host/audio_block.h"

/// Sends the notes that the engine plays to the host's MIDI output, on channel 1. Audio thread.
class NoteSender {
 public:
  /// The output is filled until the next call. Switching off ends the notes that were sent.
  void BeginBlock(bool on, MidiOutput& output, int frames);
  /// `blockStart` is the engine's clock at the start of the host's block.
  void Send(std::span<const LoggedNote> notes, int64_t blockStart);
  /// For a reset, which cuts the notes outside any block.
  void EndNotesInNextBlock() { endsNotes_ = true; }

 private:
  void NoteOn(int note, int velocity, int offset);
  void NoteOff(int note, int offset);
  void AllNotesOff(int offset);
  void Add(MidiStatus kind, int data1, int data2, int offset);

  MidiOutput* output_ = nullptr;
  int lastOffset_ = 0;
  bool on_ = false;
  bool anySent_ = false;  ///< Since the last "all notes off".
  bool endsNotes_ = false;
  std::array<int, 128> starts_{};  ///< Of each note, that no end has answered yet.
};
