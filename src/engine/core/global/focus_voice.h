#pragma once

#include <span>

namespace kvnode {

class PolyTestVoice;

/// The voice whose envelopes the editor shows: the newest held voice, kept for as long as it is held, so that the
/// playhead does not jump between voices while a chord plays. Once no voice is held the last one stays the focus
/// while it releases. Audio thread.
class FocusVoice {
 public:
  static constexpr int kNone = -1;

  /// Runs after every note-on and note-off.
  void UpdateFocusVoice(std::span<const PolyTestVoice> voices);
  /// Into the voices last given; kNone when no voice sounds.
  int Index(std::span<const PolyTestVoice> voices) const;
  void Reset() { index_ = kNone; }

 private:
  int index_ = kNone;
};

}  // namespace kvnode
