#pragma once

#include "base/fixed_vector.h"
#include "base/lock_free_queue.h"
#include "plugin/audio/preview_player.h"
#include "plugin/audio/restore_fade.h"
#include "plugin/midi/capture_key.h"
#include "plugin/midi/keys_ahead.h"
#include "plugin/midi/performance.h"

/// The way in for the host's and the editor's MIDI. It takes out the keys that have a job of their own, and holds the
/// rest back while the voices are about to be cut.
class MidiInput {
 public:
  MidiInput(Performance& performance, RestoreFade& fade, const PreviewPlayer& preview)
      : performance_(performance), fade_(fade), preview_(preview) {}

  // The editor's thread.
  /// Plays the message at the start of the next sub-block.
  void SendMidiMsgFromUI(const MidiMessage& message);
  /// The keys of the editor's presses that the audio thread has not taken yet. Read before the keys held, whose
  /// report then holds every press taken since.
  KeySet KeysAhead() { return ahead_.Pressed(); }

  // Any thread.
  CaptureKey& Capture() { return capture_; }

  // Set-up thread, audio stopped.
  /// Drops all that waits.
  void Reset();

  // Audio thread.
  /// Plays what was held back, once it may, and what the editor sent.
  void BeginSubBlock();
  /// Its offset counts from the start of the sub-block.
  void ProcessMidiMsg(const MidiMessage& message);

 private:
  bool IsTakenOut(const MidiMessage& message);
  /// Whether a press of the key may be taken out, as the tap key or a pattern's key switch. Any thread.
  bool MayTakeOut(int key) const;
  /// True when the message waits among those held back.
  bool Route(const MidiMessage& message);
  void Play(const MidiMessage& message);
  void PlayDeferred();

  Performance& performance_;
  RestoreFade& fade_;
  const PreviewPlayer& preview_;
  CaptureKey capture_;
  /// Numbered in the order sent, for the keys shown ahead.
  struct EditorMessage {
    MidiMessage message;
    uint64_t number = 0;
  };
  LockFreeQueue<EditorMessage, 512> fromEditor_;
  std::atomic<bool> editorMessageLost_{false};
  FixedVector<MidiMessage, 2048> deferred_;
  ::KeysAhead ahead_;
  /// The number of the editor's last message taken from the queue, and of the first among those held back, or 0.
  uint64_t editorTaken_ = 0;
  uint64_t editorHeldBack_ = 0;
};
