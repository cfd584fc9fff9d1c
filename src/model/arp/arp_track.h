#pragma once

#include <array>

#include "base/relaxed.h"
#include "model/arp/arp_pattern_bank.h"

inline constexpr int kNumArps = 2;

enum class ArpRecordMode {
  Off,
  Live,  ///< A key lands on the step that is playing.
  Step,  ///< A key writes the step under the cursor and moves it on.
};

/// The bits of `ArpTransport::status`.
enum ArpStatus { kArpPlaying = 1, kArpPaused = 2, kArpEnded = 4 };

struct alignas(4) ArpSlotMove {
  int16_t from = ArpPatternBank::kNone;
  int16_t to = ArpPatternBank::kNone;
};

/// What the editor and one running arpeggiator tell each other. None of it is saved.
struct ArpTransport {
  static constexpr int kNone = ArpPatternBank::kNone;

  // Written by the editor; the requests are taken by the arpeggiator.
  Relaxed<bool> paused;
  Relaxed<bool> rewindRequest;
  Relaxed<ArpSlotMove> moveRequest;
  Relaxed<int> keySwitchAssign{kNone};  ///< The slot that waits for a key to become its key switch.
  Relaxed<ArpRecordMode> recordMode;
  Relaxed<bool> recordsSteps;  ///< The Record button starts Step recording, not Live.

  // Written by both.
  Relaxed<int> recordCursor;
  Relaxed<int> recordCount;  ///< Steps written since recording started.
  Relaxed<bool> playEnded;   ///< A run without "Loop" ended; the editor takes this and switches "Play" off.

  // Written by the arpeggiator; `kNone` while nothing plays.
  Relaxed<int> status;
  Relaxed<int> playingStep{kNone};
  Relaxed<int> playingPattern{kNone};
  Relaxed<int> playingPosition{kNone};  ///< In the chain or song.
};

/// All that one arpeggiator shares with the editor.
struct ArpTrack {
  ArpPatternBank bank;
  ArpTransport transport;

  // Any thread.
  /// The step under the record cursor, which then moves on by one.
  int TakeRecordCursor();

  // Editor thread.
  /// A new bank, with nothing waiting for it.
  void ResetArpPatterns();
  /// `ArpPatternBank::MoveSlot`, with the running arpeggiator following.
  void MoveArpPattern(int from, int to);
  void Rewind();
  /// True when this ends a recording that wrote something, which then wants an undo step.
  bool SetRecordMode(ArpRecordMode mode);
  /// In Step recording, makes the step under the cursor a rest and moves on.
  void WriteRest();
};

/// The shared state of both arpeggiators, owned by the plug-in. It is large: keep it on the heap.
struct ArpTracks {
  std::array<ArpTrack, kNumArps> arp;
  Relaxed<float> xMorphPosition{-1};  ///< 0..1 after its motion; negative while X-Morph is off.
  Relaxed<int> strumStep{ArpTransport::kNone};
};
