#pragma once

#include "base/fixed_vector.h"
#include "engine/core/engine_event.h"
#include "engine/core/note_priority.h"

namespace kvnode {

class ChannelExpression;
class PolyTestVoice;

/// What keeps a note of a line or a voice sounding.
enum class HeldBy { Nothing, Key, Sustain, Sostenuto };

/// The held notes that compete for one voice: the mono modes have one line, and so has each layer voice. Audio thread.
class MonoLine {
 public:
  void Add(int note, float velocity, int channel);
  /// The note's key went up and `holder` takes over.
  void Release(int note, HeldBy holder);
  /// A pedal went up and `holder` takes over its notes. Says whether there were any.
  bool LiftPedal(HeldBy pedal, HeldBy holder);
  void Clear();

  bool IsEmpty() const { return notes_.empty(); }
  bool IsSustained(int note) const;
  /// The note that the line's voice was last given, or -1.
  int CurrentNote() const { return currentNote_; }
  int CurrentChannel() const { return currentChannel_; }

  /// Makes `voice` play the note that `priority` picks from a line that is not empty. False when it already did.
  bool Play(PolyTestVoice& voice, NotePriority priority, bool legato, const ChannelExpression& expression);

 private:
  struct HeldNote {
    int note;
    float velocity;
    int channel;
    HeldBy holder;
  };

  const HeldNote& Pick(NotePriority priority) const;
  void DropUnheld();

  FixedVector<HeldNote, kEngineNoteCount> notes_;  ///< Oldest first.
  int currentNote_ = -1;
  int currentChannel_ = 0;
  bool restruck_ = false;  ///< A note that a pedal held was played again, which must be heard.
};

}  // namespace kvnode
